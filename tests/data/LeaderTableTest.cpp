// The shipped tutorial table agrees with the teach overlay's steps and with
// the levels the board starts each group on.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "Classes/data/CCSVParse.h"
#include "Classes/data/LeadInfo.h"
#include "Classes/data/PlayData.h"
#include "Classes/shell/Localized.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/resources/FileUtils.h"
#include "engine/storage/KeyValueStore.h"

namespace {

class LeaderTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        data_ = new PlayData(store_);
        data_->getCsvData(PlayData::kLeadTablePath);
        data_->loadFromStore();
    }
    void TearDown() override {
        data_->release();
        tp::AutoreleasePool::current().drain();
    }
    tp::KeyValueStore store_;
    PlayData* data_ = nullptr;
};

TEST_F(LeaderTableTest, TwentyFourStepsInOrderEachWithWords) {
    const auto& infos = data_->getLeadInfos();
    ASSERT_EQ(infos.size(), 24u);
    for (size_t i = 0; i < infos.size(); ++i) {
        EXPECT_EQ(infos[i]->getSeq(), i + 1);
        // The text column names the step's words in the string files.
        const std::string& key = infos[i]->getText();
        EXPECT_EQ(key, "lesson" + std::to_string(i + 1));
    }
}

// Both string files hold the words of every step, and each file's lesson keys are the table's.
TEST_F(LeaderTableTest, EveryStepHasItsWordsInBothLanguages) {
    std::set<std::string> tableKeys;
    for (LeadInfo* info : data_->getLeadInfos()) tableKeys.insert(info->getText());
    for (const char* file : {"Localized_en.xml", "Localized_zh.xml"}) {
        const std::string path = tp::FileUtils::getInstance()->fullPathForFilename(file);
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in) << path;
        const auto texts = parseLocalizedStrings(std::string(std::istreambuf_iterator<char>(in), {}));
        std::set<std::string> fileKeys;
        for (const auto& entry : texts) {
            if (entry.first.rfind("lesson", 0) == 0) fileKeys.insert(entry.first);
        }
        EXPECT_EQ(fileKeys, tableKeys) << file;
        for (const std::string& key : tableKeys) {
            auto found = texts.find(key);
            if (found == texts.end()) continue;
            EXPECT_FALSE(found->second.empty()) << file << " " << key;
            // The loader would keep a carriage return or a stray quote as text.
            EXPECT_EQ(found->second.find_first_of("\r\""), std::string::npos) << file << " " << key;
        }
    }
}

TEST_F(LeaderTableTest, GroupsMatchTheOverlaySteps) {
    // The first step of each group, and the step that ends it (0: no group-end step).
    struct Group { int group; int first; int last; int endStep; };
    const Group groups[] = {{1, 1, 4, 4},   {2, 5, 8, 8},    {3, 9, 11, 11},  {4, 12, 12, 12},
                            {5, 13, 15, 15}, {6, 16, 20, 0}, {7, 21, 23, 0}, {8, 24, 24, 24}};
    for (const auto& g : groups) {
        EXPECT_EQ(data_->getGroupFirstSeq(g.group), g.first) << "group " << g.group;
        for (int seq = g.first; seq <= g.last; ++seq) {
            LeadInfo* info = data_->getLeadInfo(seq);
            ASSERT_NE(info, nullptr) << seq;
            EXPECT_EQ(info->getGroup(), g.group) << "step " << seq;
            // Column 4 documents the overlay's group ends; keep it truthful.
            EXPECT_EQ(info->getExtra(), seq == g.endStep ? 1 : 0) << "step " << seq;
        }
    }
}

TEST_F(LeaderTableTest, LevelsStartTheirGroups) {
    struct LevelCase { int level; int group; int firstStep; };
    const LevelCase cases[] = {{1, 1, 1}, {2, 2, 5}, {3, 3, 9}, {4, 4, 12}, {5, 5, 13}, {6, 7, 21}};
    for (const auto& c : cases) {
        ASSERT_TRUE(data_->hasLevelLead(c.level));
        EXPECT_EQ(data_->getLevelLeadGroup(c.level), c.group) << "level " << c.level;
        EXPECT_EQ(data_->getGroupFirstSeq(data_->getLevelLeadGroup(c.level)), c.firstStep);
    }
    for (int level = 7; level <= 120; ++level) EXPECT_EQ(data_->getLevelLeadGroup(level), 0) << level;
    // Nothing starts group 6 or group 8 on its own.
    int opening = 0;
    for (LeadInfo* info : data_->getLeadInfos()) opening += info->getKind() == 1;
    EXPECT_EQ(opening, 6);
}

}  // namespace

// The settings dialog's part of the player record: music and effects apart,
// the language choice and reduced motion, each kept across a restart; a record
// from before the dialog reads as it always did; a broken value is logged.
#include <gtest/gtest.h>

#include <memory>

#include "Classes/data/PlayData.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/PressSound.h"
#include "support/FolderFixture.h"

namespace {

class PlayDataSettingsTest : public FolderFixture {
protected:
    void TearDown() override {
        tp::AutoreleasePool::current().drain();
        tp::PressSound::setEnabled(true);
        FolderFixture::TearDown();
    }
    // A record read from the folder's store, as a new run reads it.
    struct Run {
        explicit Run(const std::string& folder) : store(folder), data(new PlayData(store)) { data->loadFromStore(); }
        ~Run() { data->release(); }
        tp::KeyValueStore store;
        PlayData* data;
    };
};

TEST_F(PlayDataSettingsTest, EachSettingIsKeptApartAcrossARestart) {
    {
        Run run(folder_);
        EXPECT_TRUE(run.data->getMusicTag());
        EXPECT_TRUE(run.data->getSoundTag());
        EXPECT_EQ(run.data->getLanguage(), PlayData::Language::System);
        EXPECT_FALSE(run.data->getReducedMotion());
        run.data->setMusicTag(false);
        EXPECT_TRUE(run.data->getSoundTag()) << "music alone";
        run.data->setEffectsTag(false);
        EXPECT_FALSE(tp::PressSound::isEnabled()) << "the press sounds are effects";
        run.data->setEffectsTag(true);
        EXPECT_FALSE(run.data->getMusicTag()) << "effects alone";
        run.data->setLanguage(PlayData::Language::Chinese);
        run.data->setReducedMotion(true);
    }
    Run again(folder_);
    EXPECT_FALSE(again.data->getMusicTag());
    EXPECT_TRUE(again.data->getSoundTag());
    EXPECT_EQ(again.data->getLanguage(), PlayData::Language::Chinese);
    EXPECT_EQ(PlayData::languageIn(again.store), PlayData::Language::Chinese);
    EXPECT_TRUE(again.data->getReducedMotion());
    // The map's one switch still sets both.
    again.data->setSoundTag(true);
    EXPECT_TRUE(again.data->getMusicTag());
    EXPECT_TRUE(again.data->getSoundTag());
    EXPECT_TRUE(errors_.empty());
}

TEST_F(PlayDataSettingsTest, ARecordFromBeforeTheDialogReadsAsItAlwaysDid) {
    {
        tp::KeyValueStore store(folder_);
        store.setIntegerForKey("st", 0);  // the sound switch off, and nothing else set
        store.flush();
    }
    Run run(folder_);
    EXPECT_FALSE(run.data->getMusicTag()) << "music follows the old switch";
    EXPECT_FALSE(run.data->getSoundTag());
    EXPECT_EQ(run.data->getLanguage(), PlayData::Language::System);
    EXPECT_FALSE(run.data->getReducedMotion());
}

TEST_F(PlayDataSettingsTest, ALanguageOutOfRangeIsLoggedAndReadsAsTheDevices) {
    {
        tp::KeyValueStore store(folder_);
        store.setIntegerForKey("lng", 7);
        store.flush();
    }
    Run run(folder_);
    EXPECT_EQ(run.data->getLanguage(), PlayData::Language::System);
    EXPECT_EQ(errors_.size(), 1u);
    struct { PlayData::Language language; const char* locale; } cases[] = {
        {PlayData::Language::System, ""}, {PlayData::Language::English, "en"}, {PlayData::Language::Chinese, "zh"}};
    for (const auto& c : cases) EXPECT_STREQ(PlayData::localeOf(c.language), c.locale);
}

}  // namespace

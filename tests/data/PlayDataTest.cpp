// PlayData: defaults, loading, write-through, level rewards, the lead table
// and the post queues shared with the sender thread.
#include "Classes/data/PlayData.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <random>
#include <thread>

#include "Classes/data/LeadInfo.h"
#include "Classes/web/PostData.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/resources/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/PersistentQueue.h"
#include "engine/ui/PressSound.h"
#include "support/RunProgram.h"

namespace fs = std::filesystem;
using tp::KeyValueStore;

namespace {

// A lead table small enough to read: group 2 opens on level 4, group 3 has no opening step.
const char* kLeadTable =
    "seq;group;kind;level;end;text\n"
    "heading;;;;;\n"
    "7;2;1;4;0;\"first, of two\"\n"
    "5;2;0;4;1;second\n"
    "9;3;0;2;0;\n"
    "11;4;1;4;0;shadowed by the row of group 2\n";

// Gives each test a folder of its own with a small lead table and a store in it, and gathers error
// lines in errors_. A test first puts values into store_ if it needs them and then calls load(),
// which makes the record from what the store holds at that moment.
class PlayDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = makeTempFolder("playdata");
        leadPath_ = folder_ + "/leader.csv";
        tp::FileUtils::getInstance()->addChosenFolder(folder_);
        std::ofstream(leadPath_, std::ios::binary) << kLeadTable;
        // The sink is set before the store is opened, so errors from opening it are gathered as
        // well.
        tp::setLogSink([this](tp::LogLevel level, const std::string& line) {
            if (level == tp::LogLevel::Error) errors_.push_back(line);
        });
        store_ = std::make_unique<KeyValueStore>(folder_);
    }
    void TearDown() override {
        // The record works on *store_, so it is released before the store is closed.
        if (data_) data_->release();
        tp::AutoreleasePool::current().drain();
        store_.reset();
        tp::setLogSink(nullptr);
        tp::FileUtils::getInstance()->clearChosenFolders();
        // The press sound switch is shared by the whole process and several tests turn it off;
        // later tests expect it on.
        tp::PressSound::setEnabled(true);
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

    // Loads a record from the current store, as data() does.
    PlayData& load() {
        // data_ holds one reference, which is given up before the pointer is replaced, so a test
        // may call load() as often as it likes.
        if (data_) data_->release();
        data_ = new PlayData(*store_);
        data_->getCsvData(leadPath_.c_str());
        data_->loadFromStore();
        return *data_;
    }
    bool loggedAssertionIn(const char* function) const {
        // The search stops at "line:", before the number, so moving code about in PlayData does
        // not break the tests.
        std::string needle = std::string("Classes/data/PlayData function:") + function + " line:";
        return std::any_of(errors_.begin(), errors_.end(),
                           [&](const std::string& line) { return line.find(needle) != std::string::npos; });
    }

    std::string folder_;
    std::string leadPath_;
    std::vector<std::string> errors_;
    std::unique_ptr<KeyValueStore> store_;
    PlayData* data_ = nullptr;
};

TEST_F(PlayDataTest, FreshInstallDefaults) {
    // Switched off beforehand, so the "press sounds on" case shows that loading turned them on.
    tp::PressSound::setEnabled(false);
    PlayData& d = load();
    // Readers answer int so that flags, counts and levels fit one table; a bool turns into 1 or 0.
    struct Case { const char* what; std::function<int(PlayData&)> read; int expected; };
    const Case cases[] = {
        {"sound on", [](PlayData& p) { return p.getSoundTag(); }, 1},
        {"music on", [](PlayData& p) { return p.getMusicTag(); }, 1},
        {"press sounds on", [](PlayData&) { return tp::PressSound::isEnabled(); }, 1},
        {"last played level", [](PlayData& p) { return p.getLastPlayLevel(); }, 1},
        {"level 1 unlocked", [](PlayData& p) { return p.isLevelUnlock(1); }, 1},
        {"level 2 locked", [](PlayData& p) { return p.isLevelUnlock(2); }, 0},
        {"level 120 locked", [](PlayData& p) { return p.isLevelUnlock(120); }, 0},
        {"TangSheng equipped", [](PlayData& p) { return p.hasEquipedTangsheng(); }, 1},
        {"hero 1 in slot 0", [](PlayData& p) { return p.getHoleHero(0); }, 1},
        {"slot 1 empty", [](PlayData& p) { return p.getHoleHero(1); }, 0},
        {"hero 2 nowhere", [](PlayData& p) { return p.isHeroInHole(2); }, 0},
        {"slot 0 closed", [](PlayData& p) { return p.isHoleUnlocked(0); }, 0},
        {"slot 4 closed", [](PlayData& p) { return p.isHoleUnlocked(4); }, 0},
        {"no hammers", [](PlayData& p) { return p.getHeroCount(3); }, 0},
        {"no best score", [](PlayData& p) { return p.getMaxScore(1); }, 0},
        {"no stars", [](PlayData& p) { return p.getLevelStarCount(1); }, 0},
        {"group 1 not passed", [](PlayData& p) { return p.isLeadGroupPassed(1); }, 0},
        {"no marker walk", [](PlayData& p) { return p.moveToLevel; }, 0},
        {"no level yet", [](PlayData& p) { return p.level; }, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(c.read(d), c.expected) << c.what;
    // Level 1 is written so the map sees it even before the first win.
    EXPECT_EQ(store_->getIntegerForKey("lut0", 0), 1);
}

TEST_F(PlayDataTest, LoadReadsEveryStoredKey) {
    struct Stored { const char* key; int value; };
    // Level keys count from 0, so "lut9" is level 10 and "lsc119" is level 120, while "lpt" keys
    // carry the group number itself. "hiih2" = 3 puts hero 3 into slot 2; heroes count from 1
    // there, as 0 marks an empty slot.
    const Stored stored[] = {{"st", 0},    {"lpl", 17},   {"hc2", -4},  {"hc4", 7},   {"hhut3", 1}, {"hiih0", 0},
                             {"hiih2", 3}, {"hiih3", 2},  {"lut0", 0},  {"lut9", 1},  {"mls0", 500}, {"lsc119", 3},
                             {"lpt8", 1},  {"lpt1", 0}};
    for (const auto& s : stored) store_->setIntegerForKey(s.key, s.value);
    PlayData& d = load();
    EXPECT_FALSE(d.getSoundTag());
    // No music value is stored here, so music follows "st".
    EXPECT_FALSE(d.getMusicTag());
    EXPECT_FALSE(tp::PressSound::isEnabled());
    EXPECT_EQ(d.getLastPlayLevel(), 17);
    EXPECT_EQ(d.getHeroCount(2), 0) << "a negative stored count reads as 0";
    EXPECT_EQ(d.getHeroCount(4), 7);
    EXPECT_TRUE(d.isHoleUnlocked(3));
    EXPECT_FALSE(d.hasEquipedTangsheng()) << "hero 1 was stored out of slot 0";
    EXPECT_EQ(d.getHoleHero(2), 3);
    EXPECT_TRUE(d.isHeroInHole(2)) << "hero 2 was stored in slot 3";
    EXPECT_TRUE(d.isLevelUnlock(1)) << "level 1 is unlocked after every load";
    EXPECT_TRUE(d.isLevelUnlock(10));
    // Level 9 belongs to key "lut8", which is not stored. The check would fail if the key "lut9"
    // were read without the shift by one.
    EXPECT_FALSE(d.isLevelUnlock(9));
    EXPECT_EQ(d.getMaxScore(1), 500);
    EXPECT_EQ(d.getLevelStarCount(120), 3);
    EXPECT_TRUE(d.isLeadGroupPassed(8));
    EXPECT_FALSE(d.isLeadGroupPassed(1));
}

TEST_F(PlayDataTest, EverySetterIsVisibleInAFreshStoreOnTheSameFile) {
    struct Case { const char* what; std::function<void(PlayData&)> change; const char* key; int expected; };
    // Besides the value, each row pins the key's name and numbering, on which records already
    // stored depend: level 7 must land in "lut6". A count of -1 is stored as it stands and turns
    // into 0 when a record is loaded.
    const Case cases[] = {
        {"sound off", [](PlayData& p) { p.setSoundTag(false); }, "st", 0},
        {"unlock 7", [](PlayData& p) { p.unlockLevel(7); }, "lut6", 1},
        {"best score", [](PlayData& p) { p.setMaxScore(3, 900); }, "mls2", 900},
        {"stars", [](PlayData& p) { p.setLevelStarCount(3, 2); }, "lsc2", 2},
        {"last played", [](PlayData& p) { p.setLastPlayLevel(9); }, "lpl", 9},
        {"charges", [](PlayData& p) { p.ownHero(1, 3); }, "hc1", 3},
        {"spent below zero", [](PlayData& p) { p.ownHero(0, -1); }, "hc0", -1},
        {"slot", [](PlayData& p) { p.unlockHeroHole(4); }, "hhut4", 1},
        {"lead group", [](PlayData& p) { p.leadPassed(5); }, "lpt5", 1},
    };
    PlayData& d = load();
    for (const auto& c : cases) {
        c.change(d);
        // A second handle sees the value at once: it was committed, not cached.
        KeyValueStore fresh(folder_);
        // The default -99 is no expected value, so a key that was not written fails the check.
        EXPECT_EQ(fresh.getIntegerForKey(c.key, -99), c.expected) << c.what;
    }
    EXPECT_FALSE(tp::PressSound::isEnabled()) << "the sound switch drives the press sounds";

    // A record loaded from the same file afterwards holds every change.
    store_ = std::make_unique<KeyValueStore>(folder_);
    // Until this call data_ still refers to the store that was just replaced. load() releases it
    // without further use, so the PlayData destructor must not touch its store.
    PlayData& again = load();
    EXPECT_FALSE(again.getSoundTag());
    EXPECT_TRUE(again.isLevelUnlock(7));
    EXPECT_EQ(again.getMaxScore(3), 900);
    EXPECT_EQ(again.getLevelStarCount(3), 2);
    EXPECT_EQ(again.getLastPlayLevel(), 9);
    EXPECT_EQ(again.getHeroCount(1), 3);
    EXPECT_TRUE(again.isHoleUnlocked(4));
    EXPECT_TRUE(again.isLeadGroupPassed(5));
}

TEST_F(PlayDataTest, BestScoreAndStarsOnlyRise) {
    struct Case { int first; int second; int expected; };
    const Case stars[] = {{3, 2, 3}, {1, 3, 3}, {2, 2, 2}, {0, 0, 0}};
    const Case scores[] = {{5000, 4000, 5000}, {100, 2500, 2500}, {300, 300, 300}, {10, -5, 10}};
    PlayData& d = load();
    // Runs on through both loops, so each pair gets a fresh level: stars use levels 1 to 4 and
    // scores 5 to 8. A shared level would carry its maximum into the next pair.
    int lv = 1;
    for (const auto& c : stars) {
        d.setLevelStarCount(lv, c.first);
        // The second call must leave a higher first value alone: 3 then 2 stays 3, in the record
        // and in the store.
        d.setLevelStarCount(lv, c.second);
        EXPECT_EQ(d.getLevelStarCount(lv), c.expected) << c.first << " then " << c.second;
        EXPECT_EQ(store_->getIntegerForKey("lsc" + std::to_string(lv - 1), 0), c.expected);
        ++lv;
    }
    for (const auto& c : scores) {
        d.setMaxScore(lv, c.first);
        d.setMaxScore(lv, c.second);
        EXPECT_EQ(d.getMaxScore(lv), c.expected) << c.first << " then " << c.second;
        EXPECT_EQ(store_->getIntegerForKey("mls" + std::to_string(lv - 1), 0), c.expected);
        ++lv;
    }
}

TEST_F(PlayDataTest, FirstWinUnlocksTheNextLevelWithItsReward) {
    struct Case { int won; int rewardIndex; };  // -1: no reward
    // The reward belongs to the level that is opened: winning 5 opens level 6 and with it slot 3
    // and three charges at index 3. The other wins just open the next level.
    const Case cases[] = {{1, -1}, {4, -1}, {5, 3}, {6, 4}, {7, -1}, {8, 0}, {9, -1}, {10, 1}, {12, 2}, {119, -1}};
    for (const auto& c : cases) {
        // A new store without a folder starts each case with nothing unlocked or granted, so no
        // reward of an earlier case shows up in the checks.
        store_ = std::make_unique<KeyValueStore>();
        PlayData& d = load();
        // Opens the levels up to the won one without winning them. unlockLevel alone must grant
        // nothing: for won 7 it opens levels 6 and 7, which carry rewards when won into, and still
        // every slot has to be closed.
        for (int lv = 1; lv <= c.won; ++lv) d.unlockLevel(lv);
        d.level = static_cast<uint16_t>(c.won);
        d.unlockNextLevel();
        EXPECT_TRUE(d.isLevelUnlock(c.won + 1)) << "won " << c.won;
        EXPECT_EQ(d.moveToLevel, c.won + 1);
        EXPECT_EQ(d.getLastPlayLevel(), c.won + 1);
        EXPECT_EQ(store_->getIntegerForKey("lpl", 0), c.won + 1);
        // All indexes are looked at, not just the rewarded one, so a reward that lands in a wrong
        // slot or in two slots fails.
        for (int k = 0; k < PlayData::kHeroCount; ++k) {
            bool rewarded = k == c.rewardIndex;
            EXPECT_EQ(d.isHoleUnlocked(k), rewarded) << "won " << c.won << " slot " << k;
            EXPECT_EQ(d.getHeroCount(k), rewarded ? 3 : 0) << "won " << c.won << " index " << k;
        }
        // Winning it again finds the next level open and grants nothing more.
        d.moveToLevel = 0;
        // The next level is already open, which ends the call early: moveToLevel stays at the 0
        // set above and the charges stay at 3 instead of rising to 6.
        d.unlockNextLevel();
        EXPECT_EQ(d.moveToLevel, 0) << "won " << c.won << " twice";
        if (c.rewardIndex >= 0) {
            EXPECT_EQ(d.getHeroCount(c.rewardIndex), 3);
        }
    }
}

TEST_F(PlayDataTest, WinningTheLastLevelUnlocksNothing) {
    PlayData& d = load();
    d.level = 120;
    // 42 is a marker that unlockNextLevel would overwrite if it went on.
    d.moveToLevel = 42;
    d.setLastPlayLevel(120);
    d.unlockNextLevel();
    EXPECT_EQ(d.moveToLevel, 42);
    EXPECT_EQ(d.getLastPlayLevel(), 120);
    // Trying to open level 121 would log an assertion from unlockLevel, so an empty list shows
    // that the call stopped before that.
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(PlayDataTest, OutOfRangeArgumentsChangeNothing) {
    struct Case { const char* function; std::function<void(PlayData&)> call; const char* untouchedKey; };
    // The numbers lie just outside each range. The keys are the ones a missing check would have
    // written, with the usual shift: level 121 would go to "lut120" and level 0 to "lut-1".
    const Case cases[] = {
        {"unlockLevel", [](PlayData& p) { p.unlockLevel(121); }, "lut120"},
        {"unlockLevel", [](PlayData& p) { p.unlockLevel(0); }, "lut-1"},
        {"setMaxScore", [](PlayData& p) { p.setMaxScore(121, 5); }, "mls120"},
        {"setMaxScore", [](PlayData& p) { p.setMaxScore(0, 5); }, "mls-1"},
        {"setLevelStarCount", [](PlayData& p) { p.setLevelStarCount(121, 3); }, "lsc120"},
        {"unlockHeroHole", [](PlayData& p) { p.unlockHeroHole(5); }, "hhut5"},
        {"unlockHeroHole", [](PlayData& p) { p.unlockHeroHole(-1); }, "hhut-1"},
        {"ownHero", [](PlayData& p) { p.ownHero(5, 3); }, "hc5"},
        {"leadPassed", [](PlayData& p) { p.leadPassed(9); }, "lpt9"},
        {"leadPassed", [](PlayData& p) { p.leadPassed(0); }, "lpt0"},
    };
    PlayData& d = load();
    for (const auto& c : cases) {
        // Several cases share a function name, so old lines must go or an earlier assertion would
        // count for this call.
        errors_.clear();
        c.call(d);
        EXPECT_TRUE(loggedAssertionIn(c.function)) << c.function << " -> " << c.untouchedKey;
        EXPECT_EQ(store_->getIntegerForKey(c.untouchedKey, -99), -99) << c.untouchedKey;
    }
    // Reads outside the arrays answer the empty value.
    EXPECT_FALSE(d.isLevelUnlock(0));
    EXPECT_FALSE(d.isLevelUnlock(121));
    EXPECT_EQ(d.getHeroCount(-1), 0);
    EXPECT_EQ(d.getHoleHero(5), 0);
    EXPECT_FALSE(d.isLeadGroupPassed(9));
}

TEST_F(PlayDataTest, LeadTableLookups) {
    PlayData& d = load();
    // The file has six lines; the first two are headings and are skipped whatever they hold.
    ASSERT_EQ(d.getLeadInfos().size(), 4u);
    // The lookup goes by the step number in the first column, not by the place in the file.
    LeadInfo* first = d.getLeadInfo(7);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getText(), "first, of two");
    EXPECT_EQ(d.getLeadInfo(8), nullptr);
    EXPECT_EQ(d.getLeadInfo(0), nullptr);

    struct LevelCase { int level; int group; };
    // Level 4 has two opening rows; the first one in the file wins. Kind 0 rows open nothing.
    for (const auto& c : {LevelCase{4, 2}, LevelCase{2, 0}, LevelCase{1, 0}}) {
        EXPECT_EQ(d.getLevelLeadGroup(c.level), c.group) << "level " << c.level;
    }
    struct GroupCase { int group; int firstSeq; };
    // The answer is the group's lowest step, not its first row: group 2 lists 7 before 5 and gives
    // 5. 255 means that the group has no step, as for group 1.
    for (const auto& c : {GroupCase{2, 5}, GroupCase{3, 9}, GroupCase{4, 11}, GroupCase{1, 255}}) {
        EXPECT_EQ(d.getGroupFirstSeq(c.group), c.firstSeq) << "group " << c.group;
    }
    EXPECT_FALSE(d.isLevelLeadPassed(4));
    EXPECT_FALSE(d.isLevelLeadPassed(1)) << "a level without a group is never passed";
    // Passing is stored by group. Level 4 leads to group 2 through its opening row, so this one
    // mark makes the level's lesson passed.
    d.leadPassed(2);
    EXPECT_TRUE(d.isLevelLeadPassed(4));
    // hasLevelLead does not ask the table: level 6 has no row in this one and still answers true.
    EXPECT_TRUE(d.hasLevelLead(6));
    EXPECT_FALSE(d.hasLevelLead(7));
}

TEST_F(PlayDataTest, MissingOrHeadingOnlyLeadFileLeavesTheTableEmpty) {
    struct Case { const char* what; std::string path; bool errorExpected; };
    std::ofstream(folder_ + "/headings.csv") << "seq;group;kind;level;end;text\nnotes;;;;;\n";
    const Case cases[] = {{"missing", folder_ + "/nope.csv", true}, {"headings only", folder_ + "/headings.csv", false}};
    for (const auto& c : cases) {
        errors_.clear();
        // This record lives on the stack and ends with the loop pass, so it is not released;
        // load() is not used because it reads the fixture's own table.
        PlayData d(*store_);
        d.getCsvData(c.path.c_str());
        d.loadFromStore();
        EXPECT_TRUE(d.getLeadInfos().empty()) << c.what;
        EXPECT_EQ(d.getLeadInfo(1), nullptr);
        EXPECT_EQ(d.getLevelLeadGroup(1), 0);
        // With no rows the lookups fall back to the same answers as for an unknown step, level or
        // group: null, 0 and 255.
        EXPECT_EQ(d.getGroupFirstSeq(1), 255);
        EXPECT_EQ(!errors_.empty(), c.errorExpected) << c.what;
        EXPECT_TRUE(d.isLevelUnlock(1)) << "the rest of the record loads regardless";
    }
}

// A step whose number would wrap into 8 bits (300 read as 44) or lie outside the groups
// and levels the game has is left out with one line naming the file, the row and the
// column; the rows around it load as they stand.
TEST_F(PlayDataTest, LeadRowsWithNumbersOutOfRangeAreLeftOut) {
    struct Case {
        const char* row;
        const char* column;
    } cases[] = {
        {"300;2;1;4;0;wraps to step 44", "seq"},   {"0;2;1;4;0;step zero", "seq"},
        {"x;2;1;4;0;no number", "seq"},            {"8;9;1;4;0;group nine", "group"},
        {"8;-1;1;4;0;group below one", "group"},   {"8;2;7;4;0;kind seven", "kind"},
        {"8;2;1;121;0;past the last level", "level"}, {"8;2;1;99999999999999999999;0;overflows", "level"},
    };
    for (const Case& c : cases) {
        errors_.clear();
        // The bad row stands between two good ones, so the test sees that reading goes on after
        // it. Counted from 0, the headings are rows 0 and 1, the row kept before is 2 and the bad
        // one is 3, the number the log line must name.
        std::ofstream(leadPath_, std::ios::binary) << "seq;group;kind;level;end;text\nheading;;;;;\n"
                                                   << "7;2;1;4;0;kept before\n" << c.row << "\n5;2;0;4;1;kept after\n";
        PlayData& d = load();
        ASSERT_EQ(d.getLeadInfos().size(), 2u) << c.row;
        EXPECT_EQ(d.getLeadInfo(7)->getText(), "kept before");
        EXPECT_EQ(d.getLeadInfo(5)->getText(), "kept after");
        // 300 - 256 = 44, so step 44 would exist if the number were cut to eight bits before the
        // range check.
        EXPECT_EQ(d.getLeadInfo(44), nullptr) << c.row;
        ASSERT_EQ(errors_.size(), 1u) << c.row;
        EXPECT_NE(errors_[0].find(leadPath_ + ": row 3 " + c.column), std::string::npos) << errors_[0];
    }
}

TEST_F(PlayDataTest, PostingIndexStartsAtOneAndWrapsBeforeOverflow) {
    PlayData& d = load();
    EXPECT_EQ(d.getPostingIndex(), 1);
    EXPECT_EQ(d.getPostingIndex(), 2);
    struct Case { int last; int next; };
    // The index handed out is the last one plus 1, up to 2147483646; after that it starts again at
    // 1. The largest int is not handed out, and 0 is left for events that are in no numbered
    // batch.
    for (const auto& c : {Case{2147483644, 2147483645}, Case{2147483645, 2147483646}, Case{2147483646, 1},
                          Case{2147483647, 1}}) {
        d.setPostingIndex(c.last);
        EXPECT_EQ(d.getPostingIndex(), c.next) << "after " << c.last;
    }
}

namespace {

// Queues one event per text, oldest first. The queue holds its own reference, so the one from
// create is given up here.
void queueEvents(PlayData& d, std::initializer_list<const char*> texts) {
    for (const char* text : texts) {
        PostData* event = PostData::create(0, text);
        d.addPendingPost(event);
        event->release();
    }
}

// Events already taken into one batch; the batch takes over their references.
int sendAllTaken(PlayData& d, const std::vector<PostData*>& taken, const std::string& batchId = "") {
    // Wraps the taken events into a batch under the next posting number and files it as sent. The
    // default id is made from that number, so batches of one record differ without the test naming
    // them.
    PostData* batch = PostData::create(d.getPostingIndex(), "batch");
    batch->setBatchId(batchId.empty() ? "b" + std::to_string(batch->getNumber()) : batchId);
    for (PostData* event : taken) {
        batch->addEvent(event);
        // addEvent has taken its own reference, so the one that came with takePendingPosts can go.
        event->release();
    }
    d.addSentPost(batch);
    batch->release();
    // The batch is read after its release and lives on through the sent queue's reference. With a
    // second thread at work the caller must hold the post mutex, or the batch could be removed in
    // between.
    return batch->getNumber();
}

// Takes everything pending into one batch under the next number, as the sender does.
int sendAll(PlayData& d, const std::string& batchId = "") {
    // Taking and filing happen under one lock, so no other thread that takes it finds the events
    // in neither queue. The mutex is recursive, so calls made inside may lock it again.
    std::lock_guard<std::recursive_mutex> lock(d.getPostMutex());
    std::vector<PostData*> taken = d.takePendingPosts();
    // 0 says that nothing was pending; batch numbers start at 1, so it cannot be mistaken for one.
    return taken.empty() ? 0 : sendAllTaken(d, taken, batchId);
}

std::string textsOf(const std::vector<PostData*>& posts) {
    std::string out;
    for (PostData* p : posts) out += p->getText();
    return out;
}

}  // namespace

TEST_F(PlayDataTest, AFailedBatchHandsItsEventsBackInTheirOldPlaces) {
    PlayData& d = load();
    queueEvents(d, {"A", "B", "C"});
    int first = sendAll(d);
    ASSERT_EQ(first, 1);
    ASSERT_NE(d.getPostData(1), nullptr);
    EXPECT_EQ(d.getPostData(2), nullptr);
    EXPECT_EQ(d.pendingPostCount(), 0u);
    queueEvents(d, {"D"});

    // The events go back behind D because they are older, which makes the order newest first D, C,
    // B, A. The batch has then left the sent queue, so a second move and the later removal find
    // nothing.
    EXPECT_TRUE(d.moveSentPostToPending(1));
    EXPECT_FALSE(d.moveSentPostToPending(1));
    EXPECT_EQ(d.getPostData(1), nullptr);
    std::vector<PostData*> taken = d.takePendingPosts();
    EXPECT_EQ(textsOf(taken), "DCBA") << "events, not a nested batch, newest first";
    for (PostData* p : taken) {
        EXPECT_EQ(p->getNumber(), 0);
        EXPECT_EQ(p->getBatchId(), "") << "a batch the service never saw leaves no id behind";
        p->release();
    }
    EXPECT_FALSE(d.removeSentPost(1));
}

TEST_F(PlayDataTest, EventsOfABatchTheServiceMayHoldKeepItsIdAcrossARestart) {
    tp::PersistentQueue outbox;
    ASSERT_TRUE(outbox.open(folder_));
    {
        // The block ends this record while its batch is unanswered, as if the game had closed;
        // what is left is what the outbox has on file.
        PlayData d(*store_, &outbox);
        queueEvents(d, {"A", "B"});
        sendAll(d, "run1-1");
        // With true the service may already hold the batch, so its events keep the id "run1-1"
        // instead of losing it.
        ASSERT_TRUE(d.moveSentPostToPending(1, true));
        queueEvents(d, {"C"});
        // The two returned events are pending again, so this batch takes C, B and A together, and
        // "run1-2" replaces the older id of A and B.
        sendAll(d, "run1-2");  // in flight when the run ends
        queueEvents(d, {"D"});
        EXPECT_EQ(outbox.size(), 4u);
    }
    tp::PersistentQueue reopened;
    ASSERT_TRUE(reopened.open(folder_));
    PlayData next(*store_, &reopened);
    // Brings the stored events back as pending, each with the last batch id it was sent under. D
    // was not in any batch and comes back without one.
    next.loadOutbox();
    std::vector<PostData*> taken = next.takePendingPosts();
    std::string seen;
    for (PostData* p : taken) {
        seen += p->getText() + "@" + p->getBatchId() + " ";
        p->release();
    }
    EXPECT_EQ(seen, "D@ C@run1-2 B@run1-2 A@run1-2 ") << "one batch in flight at the end takes all four";
}

TEST_F(PlayDataTest, AnsweredBatchesLeaveTheOutbox) {
    tp::PersistentQueue outbox;
    PlayData d(*store_, &outbox);
    queueEvents(d, {"A", "B", "C"});
    EXPECT_EQ(outbox.size(), 3u);
    int number = sendAll(d);
    // Entries stay in the outbox while a batch is on its way and leave when it is answered, so a
    // run that ends in between loses nothing.
    EXPECT_EQ(outbox.size(), 3u) << "in flight is not delivered";
    EXPECT_TRUE(d.removeSentPost(number));
    EXPECT_EQ(outbox.size(), 0u);
}

TEST_F(PlayDataTest, TheQueueIsBoundedAndTheOldestGo) {
    tp::PersistentQueue outbox;
    PlayData d(*store_, &outbox);
    const size_t extra = 25;
    for (size_t i = 0; i < PlayData::kMaxQueuedEvents + extra; ++i) {
        PostData* event = PostData::create(0, std::to_string(i));
        d.addPendingPost(event);
        event->release();
    }
    EXPECT_EQ(d.pendingPostCount(), PlayData::kMaxQueuedEvents);
    EXPECT_EQ(outbox.size(), PlayData::kMaxQueuedEvents);
    // The 25 events over the limit push out the oldest, "0" to "24". Reading the count also resets
    // it, so the next call answers 0.
    EXPECT_EQ(d.takeDroppedPostCount(), extra);
    EXPECT_EQ(d.takeDroppedPostCount(), 0u) << "counted once";
    std::vector<PostData*> taken = d.takePendingPosts();
    // Taken events come newest first: the back is the oldest one kept, "25", and the front is the
    // last one queued.
    EXPECT_EQ(taken.back()->getText(), std::to_string(extra)) << "the oldest kept";
    EXPECT_EQ(taken.front()->getText(), std::to_string(PlayData::kMaxQueuedEvents + extra - 1));
    for (PostData* p : taken) p->release();
}

// The main thread queues events and handles answers while a sender drains
// the queue into numbered batches; nothing is lost, duplicated or reordered.
// Each answer round waits until the sender has taken what was queued, so the
// test checks the same interleavings however the threads are scheduled.
TEST_F(PlayDataTest, PostQueuesSharedWithASenderThread) {
    PlayData& d = load();
    constexpr int kEvents = 3000;
    constexpr int kRound = 50;
    std::atomic<bool> producing{true};
    // Guards the three records below, which the sender fills. The post mutex is taken before it
    // there, and the main thread takes it after the join, so the two cannot block each other.
    std::mutex recordMutex;
    std::vector<std::vector<int>> batches;  // the events of every batch the sender made
    std::set<int> batchNumbers;
    int batchCount = 0;

    std::thread sender([&] {
        auto drainOnce = [&] {
            // Held from taking to filing, so the main thread cannot see both queues empty while
            // events are on their way between them; the loop that ends the test relies on that.
            std::lock_guard<std::recursive_mutex> lock(d.getPostMutex());
            std::vector<PostData*> taken = d.takePendingPosts();
            if (taken.empty()) return;
            std::vector<int> ids;
            for (PostData* p : taken) ids.push_back(std::stoi(p->getText()));
            int number = sendAllTaken(d, taken);
            std::lock_guard<std::mutex> record(recordMutex);
            batches.push_back(std::move(ids));
            batchNumbers.insert(number);
            ++batchCount;
        };
        while (producing.load()) {
            drainOnce();
            std::this_thread::yield();
        }
        // One more pass after the flag falls takes whatever was queued after the last look.
        drainOnce();
    });

    std::multiset<int> delivered;
    int failedCount = 0;
    // Odd batches succeed, even ones fail and hand their events back.
    auto answerAll = [&] {
        // Tries all numbers up to 12000, a generous bound for the batches of 3000 events; numbers
        // without a waiting batch are skipped.
        for (int n = 1; n <= 4 * kEvents; ++n) {
            PostData* batch = d.getPostData(n);
            if (!batch) continue;
            // Events of a failed even batch go out again under a new number, so sooner or later
            // each lands in an odd batch and is delivered.
            if (n % 2) {
                // The batch is used here without the lock. It stays alive because this thread is
                // the one that takes batches out of the sent queue.
                for (PostData* event : batch->getEvents()) delivered.insert(std::stoi(event->getText()));
                d.removeSentPost(n);
            } else if (d.moveSentPostToPending(n)) {
                ++failedCount;
            }
        }
    };
    auto waitForTheSender = [&] {
        // The wait ends after 30 seconds at the latest, so a stuck sender makes the checks fail
        // instead of hanging the test.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (d.pendingPostCount() > 0 && std::chrono::steady_clock::now() < end) std::this_thread::yield();
    };
    for (int i = 0; i < kEvents; ++i) {
        PostData* event = PostData::create(0, std::to_string(i));
        d.addPendingPost(event);
        event->release();
        // True for i = 49, 99 and so on up to 2999, which makes 60 rounds of 50 events with
        // answers in between.
        if (i % kRound == kRound - 1) {
            waitForTheSender();
            answerAll();
        }
    }
    // Failed events go out again until every one is delivered.
    for (int round = 0; round < 100 && (d.pendingPostCount() > 0 || d.sentPostCount() > 0); ++round) {
        waitForTheSender();
        answerAll();
    }
    producing.store(false);
    sender.join();

    std::lock_guard<std::mutex> record(recordMutex);
    for (const auto& ids : batches) {
        // Event numbers rise in the order of queueing, so a batch read backwards must ascend, even
        // when it mixes returned events with new ones.
        EXPECT_TRUE(std::is_sorted(ids.rbegin(), ids.rend())) << "each batch holds its events newest first";
    }
    EXPECT_EQ(batchNumbers.size(), static_cast<size_t>(batchCount)) << "every batch has a new number";
    // A count of 0 would be a lost event and 2 one delivered twice; that is why delivered is a
    // multiset.
    for (int i = 0; i < kEvents; ++i) ASSERT_EQ(delivered.count(i), 1u) << "event " << i;
    // Makes sure that the hand-back path ran at all; without a failed batch the checks above would
    // say little.
    EXPECT_GT(failedCount, 0);
    EXPECT_EQ(d.pendingPostCount() + d.sentPostCount(), 0u);
}

TEST_F(PlayDataTest, AKillInsideAWinKeepsTheUnlockAndItsRewardTogether) {
    struct Reward { int won; int index; };
    const Reward rewards[] = {{5, 3}, {6, 4}, {8, 0}, {10, 1}, {12, 2}};
    // Starts a child process that wins levels 1 to 119 in a row on its own store, and answers its
    // process id, or -1 if fork failed.
    auto startWinner = [](const std::string& dir) {
        pid_t child = fork();
        if (child == 0) {
            auto* store = new KeyValueStore(dir);
            auto* record = new PlayData(*store);
            record->loadFromStore();
            for (int won = 1; won < PlayData::kLevelCount; ++won) {
                record->level = static_cast<uint16_t>(won);
                record->unlockNextLevel();
            }
            // _exit leaves without running destructors or exit handlers, and keeps the child from
            // going on with the parent's copy of the test.
            _exit(0);
        }
        return child;
    };
    // One run to its end tells how long the wins take on this disk; the kills fall inside that time.
    auto start = std::chrono::steady_clock::now();
    pid_t timed = startWinner(folder_ + "/timed");
    ASSERT_NE(timed, -1);
    ASSERT_EQ(waitpid(timed, nullptr, 0), timed);
    const int runMicros = static_cast<int>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());

    // The fixed seed repeats the same random draws, though where each kill lands still depends on
    // the machine.
    std::mt19937 random(1234);
    int killedMidway = 0;
    for (int trial = 0; trial < 12; ++trial) {
        std::string dir = folder_ + "/trial" + std::to_string(trial);
        pid_t child = startWinner(dir);
        ASSERT_NE(child, -1);
        // The delay is drawn from the whole length of a timed run, so kills can fall before the
        // first win, inside one or after the last.
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, runMicros)(random)));
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is gone, so nothing writes to the store while it is read below. A
        // child that had already finished is collected here too.
        ASSERT_EQ(waitpid(child, &status, 0), child);

        KeyValueStore store(dir);
        // Key "lut" + highest belongs to level highest + 1, so the loop ends on the last level
        // unlocked without a gap. With "lut1" to "lut5" set it stops at 6.
        int highest = 1;
        while (highest < PlayData::kLevelCount && store.getIntegerForKey("lut" + std::to_string(highest), 0)) ++highest;
        if (highest > 1 && highest < PlayData::kLevelCount) ++killedMidway;
        // The last played level is stored with the unlock, so both must name the same level;
        // before any win the default 1 matches.
        EXPECT_EQ(store.getIntegerForKey("lpl", 1), highest) << "trial " << trial;
        for (const Reward& r : rewards) {
            // Winning 5 opens level 6, so its reward is due once highest is 6 or more. Reward and
            // unlock must be there together or both be absent, wherever the kill fell.
            bool unlocked = highest > r.won;
            EXPECT_EQ(store.getIntegerForKey("hc" + std::to_string(r.index), 0), unlocked ? 3 : 0)
                << "trial " << trial << ", level " << r.won + 1 << (unlocked ? " unlocked" : " locked");
            EXPECT_EQ(store.getIntegerForKey("hhut" + std::to_string(r.index), 0), unlocked ? 1 : 0);
        }
    }
    // Kept as a note in the test report and not checked, since how many kills fall between the
    // wins depends on timing.
    RecordProperty("killedMidway", killedMidway);
}

TEST(PlayDataSingleton, DataIsMadeOnceAndNeverNull) {
    // Holds while nothing in this process has called data() yet, so other tests in the same
    // program have to build their records themselves, as load() does.
    EXPECT_EQ(PlayData::dataIfCreated(), nullptr);
    PlayData* first = PlayData::data();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(PlayData::data(), first);
    EXPECT_EQ(PlayData::dataIfCreated(), first);
    // The shipped lead table is loaded with it.
    EXPECT_NE(first->getLeadInfo(1), nullptr);
    EXPECT_TRUE(first->isLevelUnlock(1));
}

}  // namespace

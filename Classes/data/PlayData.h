// PlayData: the one player record: sound setting, unlocked levels with best
// scores and stars, item charges and item slots ("holes"), tutorial progress,
// the level being played, the tutorial step table, and the events waiting for
// the web service.
//
// Every setter writes its key through to the key-value store and flushes it
// before returning; memory is the authority after the one load at creation.
// Levels are numbered 1 to LevelCatalog::kLevelCount, item indexes and slots
// 0 to 4, lead groups 1 to 8; anything outside is ignored (setters log an
// assertion line).
//
// Threads: only the post queues and the posting counter are shared with the
// web sender thread, all under one mutex; everything else is main-thread only.
//
// Events outlive the process: each queued event is also kept in an outbox
// file beside the store and leaves it once the service has it (or refused
// it). The queue holds at most kMaxQueuedEvents; past that the oldest go.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "Classes/data/LevelCatalog.h"
#include "engine/base/Ref.h"

class LeadInfo;
class PostData;

namespace tp {
class KeyValueStore;
class PersistentQueue;
}

class PlayData : public tp::Ref {
public:
    // The record keeps one entry for each level of the catalog.
    static constexpr int kLevelCount = LevelCatalog::kLevelCount;
    static constexpr int kHeroCount = 5;
    static constexpr int kLeadGroupCount = 8;
    static constexpr const char* kLeadTablePath = "settings/leader.csv";
    // Events waiting or in flight; enough for weeks offline, small enough for any phone's disk.
    static constexpr std::size_t kMaxQueuedEvents = 10000;

    // The single instance over the shared store; made, started and loaded on first call.
    static PlayData* data();
    // The instance if data() already made it, else null; never creates (for the sender thread).
    static PlayData* dataIfCreated();

    // A record over `store` with every field at zero; nothing is read until
    // getCsvData() and loadFromStore(). data() uses the shared store; tests use their own.
    // `outbox` keeps the unsent events (null: they live in memory only).
    explicit PlayData(tp::KeyValueStore& store, tp::PersistentQueue* outbox = nullptr);
    ~PlayData() override;

    // Reads every key in the fixed order, then marks level 1 unlocked.
    void loadFromStore();
    // Puts the events an earlier run left in the outbox back in the pending queue.
    void loadOutbox();
    // Fills the lead table from the settings file.
    void getCsvData(const char* path = kLeadTablePath);

    // --- settings: music and sound are one switch ---------------------------
    virtual bool getMusicTag() const { return musicTag_; }
    virtual bool getSoundTag() const { return soundTag_; }
    virtual int getLastPlayLevel() const { return lastPlayLevel_; }
    // Also turns the UI press sounds on or off.
    void setSoundTag(bool on);

    // --- the settings dialog (PlayDataSettings.cpp) --------------------------
    // Music ("mst", following "st" until first set apart) and effects ("st")
    // each alone; setSoundTag above sets both, as the map's switch does.
    void setMusicTag(bool on);
    void setEffectsTag(bool on);
    // The language of the texts ("lng"): the device's, or one the player chose.
    enum class Language { System = 0, English = 1, Chinese = 2 };
    Language getLanguage() const { return language_; }
    void setLanguage(Language language);
    // The locale the choice stands for ("en", "zh"), or "" for the device's own.
    static const char* localeOf(Language language);
    // The choice stored in `store`, read before any record exists (start-up
    // picks the string file with it); a value out of range reads as System.
    static Language languageIn(tp::KeyValueStore& store);
    // Reduced motion ("rdm"): shorter and fewer effects, no bounce.
    bool getReducedMotion() const { return reducedMotion_; }
    void setReducedMotion(bool on);
    // The shared record's choice, false before the record exists.
    static bool reducedMotion();

    // --- levels -------------------------------------------------------------
    bool isLevelUnlock(int level) const;
    void unlockLevel(int level);
    // After a win of `level`: unlocks the next level once, with its item rewards.
    void unlockNextLevel();
    // Both only raise the stored best.
    void setLevelStarCount(int level, int stars);
    void setMaxScore(int level, int score);
    int getLevelStarCount(int level) const;
    int getMaxScore(int level) const;
    void setLastPlayLevel(int level);

    // --- items and slots ------------------------------------------------------
    void ownHero(int index, signed char delta);
    // Never negative.
    int getHeroCount(int index) const;
    void unlockHeroHole(int slot);
    bool isHoleUnlocked(int slot) const;
    // Hero id in a slot, 0 = empty.
    int getHoleHero(int slot) const;
    bool isHeroInHole(int heroId) const;
    // Hero 1, TangSheng, sits in some slot.
    bool hasEquipedTangsheng() const;

    // --- tutorial progress and the lead table --------------------------------
    void leadPassed(int group);
    bool isLeadGroupPassed(int group) const;
    bool hasLevelLead(int level) const;
    // 0 when no step opens a group on the level.
    int getLevelLeadGroup(int level) const;
    bool isLevelLeadPassed(int level) const;
    // 255 when the group has no step.
    int getGroupFirstSeq(int group) const;
    // Null when no step has that number.
    LeadInfo* getLeadInfo(int seq) const;
    const std::vector<LeadInfo*>& getLeadInfos() const { return leadInfos_; }

    // --- web-service queues (shared with the sender thread) -----------------
    // Recursive, so a caller can hold it across several of the calls below.
    std::recursive_mutex& getPostMutex() const { return postMutex_; }
    // Restarts at 0 past 2147483645, then counts up: the first number is 1.
    int getPostingIndex();
    void setPostingIndex(int last);
    // The queues retain what they hold. A new event is also written to the outbox;
    // past kMaxQueuedEvents the oldest pending events are dropped (and counted).
    void addPendingPost(PostData* post);
    // Empties the pending queue, newest first; the caller owns one reference of each.
    std::vector<PostData*> takePendingPosts();
    // A batch goes out: its events are marked in the outbox with its batch id.
    void addSentPost(PostData* post);
    // The sent batch with that number, or null; valid while it stays in the queue.
    PostData* getPostData(int id) const;
    // A batch answered (stored, or refused for good) leaves the queue and its events the outbox.
    bool removeSentPost(int id);
    // A failed batch's events go back to the pending queue one by one, in their
    // old places; keepBatchId when the service may hold them already, so they go
    // out again together under the same id. False when no such batch waits.
    bool moveSentPostToPending(int id, bool keepBatchId = false);
    // Events dropped by the bound since the last call.
    size_t takeDroppedPostCount();
    size_t pendingPostCount() const;
    size_t sentPostCount() const;

    // --- the run, not persisted ---------------------------------------------
    uint16_t episode = 0;
    // The level being played, 1 to LevelCatalog::kLevelCount (0: a board loaded from a file).
    uint16_t level = 0;
    // Level 0's file, as the one who loaded it named it: a replay of level 0 reads it again.
    std::string levelFile;
    // The level the map marker walks to next time; 0 = no walk.
    uint16_t moveToLevel = 0;

private:
    void writeInteger(const char* pattern, int number, int value);
    // Under postMutex_: drops the oldest pending events until a new one fits.
    void boundPendingLocked();
    size_t inFlightEventCountLocked() const;
    static bool validLevel(int level) { return LevelCatalog::isLevel(level); }
    static bool validIndex(int index) { return index >= 0 && index < kHeroCount; }
    static bool validGroup(int group) { return group >= 1 && group <= kLeadGroupCount; }

    tp::KeyValueStore& store_;
    tp::PersistentQueue* outbox_;
    static constexpr const char* kMusicKey = "mst";

    bool musicTag_ = false;
    bool soundTag_ = false;
    // The settings dialog's own keys, read by loadSettings() after "st".
    void loadSettings();
    Language language_ = Language::System;
    bool reducedMotion_ = false;
    int lastPlayLevel_ = 0;

    int heroCount_[kHeroCount] = {};
    bool holeUnlocked_[kHeroCount] = {};
    uint8_t holeHero_[kHeroCount] = {};

    bool levelUnlocked_[kLevelCount] = {};
    int levelMaxScore_[kLevelCount] = {};
    uint8_t levelStarCount_[kLevelCount] = {};

    bool leadGroupPassed_[kLeadGroupCount] = {};
    std::vector<LeadInfo*> leadInfos_;

    mutable std::recursive_mutex postMutex_;
    int postingIndex_ = 0;
    std::vector<PostData*> pendingPosts_;
    std::vector<PostData*> sentPosts_;
    std::int64_t nextQueueOrder_ = 1;
    size_t droppedPosts_ = 0;

    static std::atomic<PlayData*> instance_;
};

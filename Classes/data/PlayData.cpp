// PlayData. Sections: creation and loading, settings, levels, items and
// slots, tutorial progress and the lead table, the web-service queues.
#include "Classes/data/PlayData.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

#include "Classes/data/CCSVParse.h"
#include "Classes/data/LeadInfo.h"
#include "Classes/web/PostData.h"
#include "engine/base/CheckedNumber.h"
#include "engine/base/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/PersistentQueue.h"
#include "engine/ui/PressSound.h"

// The sender thread lives in the web client; until that file exists the record works without it.
#if __has_include("Classes/web/KTHelper.h")
#include "Classes/web/KTHelper.h"
// Defined only when the header is found at compile time; otherwise startWebSenderThread has an
// empty body.
#define TUMBLEPLUM_HAS_WEB_SENDER 1
#endif

// Atomic because the sender thread reads it through dataIfCreated() while the main thread sets it.
std::atomic<PlayData*> PlayData::instance_{nullptr};

namespace {

// Builds a numbered store key, such as lut0 from lut%d and 0. The buffer holds 31 characters, so
// patterns must stay short or the key is cut.
std::string keyOf(const char* pattern, int number) {
    char key[32];
    std::snprintf(key, sizeof key, pattern, number);
    return key;
}

// Hook: starts the web service's sender thread once the player data exists.
void startWebSenderThread() {
#ifdef TUMBLEPLUM_HAS_WEB_SENDER
    KTHelper::threadStart();
#endif
}

// Level rewards by the level just won: item index k gets its slot opened and three charges.
int rewardIndexForWin(int level) {
    // The result serves as both item index and slot index; -1 means the level brings no reward.
    switch (level) {
        case 5: return 3;   // the hammer
        case 6: return 4;   // the extra moves
        case 8: return 0;   // the pre-level items
        case 10: return 1;
        case 12: return 2;
        default: return -1;
    }
}

}  // namespace

// --- creation and loading ----------------------------------------------------

PlayData* PlayData::data() {
    // Main thread only, like every caller of data(); the sender thread uses dataIfCreated().
    PlayData* existing = instance_.load();
    if (existing) return existing;
    tp::KeyValueStore& store = tp::KeyValueStore::shared();
    // The outbox sits beside player.db; with the store in memory it stays in memory too.
    static tp::PersistentQueue* outbox = new tp::PersistentQueue;
    if (store.isPersistent()) outbox->open(std::filesystem::path(store.path()).parent_path().string());
    auto* created = new PlayData(store, outbox);
    // Stored before the sender thread starts, so that thread's dataIfCreated() finds the object.
    instance_.store(created);
    startWebSenderThread();
    created->getCsvData();
    created->loadFromStore();
    created->loadOutbox();
    return created;
}

// Never creates the record: the result is null until data() has run.
PlayData* PlayData::dataIfCreated() { return instance_.load(); }

PlayData::PlayData(tp::KeyValueStore& store, tp::PersistentQueue* outbox) : store_(store), outbox_(outbox) {}

// Gives back the references held on lead rows and on posts in both queues. The outbox is not
// deleted here, and its rows stay for the next run.
PlayData::~PlayData() {
    for (LeadInfo* info : leadInfos_) info->release();
    std::lock_guard<std::recursive_mutex> lock(postMutex_);
    for (PostData* post : pendingPosts_) post->release();
    for (PostData* post : sentPosts_) post->release();
    if (instance_.load() == this) instance_.store(nullptr);
}

void PlayData::loadFromStore() {
    // On by default when the key is absent; this one flag sets both music and sound.
    bool on = store_.getIntegerForKey("st", 1) != 0;
    musicTag_ = on;
    soundTag_ = on;
    tp::PressSound::setEnabled(on);
    loadSettings();
    lastPlayLevel_ = store_.getIntegerForKey("lpl", 1);
    for (int i = 0; i < kHeroCount; ++i) heroCount_[i] = store_.getIntegerForKey(keyOf("hc%d", i), 0);
    for (int slot = 0; slot < kHeroCount; ++slot) {
        holeUnlocked_[slot] = store_.getIntegerForKey(keyOf("hhut%d", slot), 0) != 0;
        // A fresh store puts hero 1 in slot 0 and leaves the other slots at 0.
        holeHero_[slot] = static_cast<uint8_t>(store_.getIntegerForKey(keyOf("hiih%d", slot), slot == 0 ? 1 : 0));
    }
    // Level keys count from 0, so level 1 is lut0, mls0 and lsc0. The lead group keys below count
    // from 1, so group 1 is lpt1.
    for (int i = 0; i < kLevelCount; ++i) {
        levelUnlocked_[i] = store_.getIntegerForKey(keyOf("lut%d", i), 0) != 0;
        levelMaxScore_[i] = store_.getIntegerForKey(keyOf("mls%d", i), 0);
        levelStarCount_[i] = static_cast<uint8_t>(store_.getIntegerForKey(keyOf("lsc%d", i), 0));
    }
    for (int group = 1; group <= kLeadGroupCount; ++group) {
        leadGroupPassed_[group - 1] = store_.getIntegerForKey(keyOf("lpt%d", group), 0) != 0;
    }
    // Runs after the levels are loaded, so only a store that lacks this unlock is written to.
    unlockLevel(1);
}

void PlayData::loadOutbox() {
    if (!outbox_) return;
    std::vector<tp::PersistentQueue::Item> items = outbox_->items();
    std::lock_guard<std::recursive_mutex> lock(postMutex_);
    if (items.size() > kMaxQueuedEvents) {
        // Three rows over the limit means the first three go, from the outbox as well as from the
        // local copy, so they do not return at the next start.
        size_t excess = items.size() - kMaxQueuedEvents;
        std::vector<std::int64_t> oldest;
        for (size_t i = 0; i < excess; ++i) oldest.push_back(items[i].id);
        outbox_->remove(oldest);
        items.erase(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(excess));
        tp::logError("PlayData: the outbox held %zu events more than %zu; dropped the oldest", excess, kMaxQueuedEvents);
    }
    for (const tp::PersistentQueue::Item& item : items) {
        PostData* post = PostData::create(0, item.text);
        // Keeping the row id lets the row be deleted once the event is delivered, and stops
        // addPendingPost from writing a second row.
        post->setOutboxId(item.id);
        // An event tagged in an earlier run keeps its batch id, so it can be sent under the same
        // id again.
        post->setBatchId(item.tag);
        post->setQueueOrder(nextQueueOrder_++);
        pendingPosts_.push_back(post);
    }
    if (!items.empty()) tp::log("PlayData: events left unsent by an earlier run, queued again: %zu", items.size());
}

namespace {

// The numeric columns of the lead table and the values the game can use. Level 0 is a
// group taught on no level (its steps are shown by the guides).
struct LeadColumn {
    const char* name;
    long min, max;
};
// An entry's position is the column number in the file, so the order here must follow the file.
// The step number stops at 254, which leaves 255 free as getGroupFirstSeq's answer for a group
// without steps.
const LeadColumn kLeadColumns[] = {{"seq", 1, 254},
                                   {"group", 1, PlayData::kLeadGroupCount},
                                   {"kind", 0, 1},
                                   {"level", 0, PlayData::kLevelCount}};  // "end" is not read by the game

// A row with a number outside its column's range is left out: a step moved to another
// group or level by clamping would teach the wrong thing, while a missing step only ends
// its lesson early.
bool leadRowInRange(const CCSVParse& parser, unsigned row, const std::string& file) {
    for (unsigned column = 0; column < sizeof kLeadColumns / sizeof kLeadColumns[0]; ++column) {
        const LeadColumn& expected = kLeadColumns[column];
        long value = 0;
        // An empty problem text means the number was read and lies in range. The check runs on the
        // raw text because LeadInfo would wrap an oversized number silently: 257 would become step
        // 1.
        const std::string problem = tp::intProblem(parser.getData(row, column), expected.min, expected.max, value);
        if (problem.empty()) continue;
        tp::logError("%s: row %u %s %s; the row is left out", file.c_str(), row, expected.name, problem.c_str());
        return false;
    }
    return true;
}

}  // namespace

void PlayData::getCsvData(const char* path) {
    CCSVParse parser(";");
    // The result can be ignored: a failed read has logged its error and leaves no rows, so the
    // loop below does nothing.
    parser.openFile(path);
    const std::string file = path ? path : "";
    // Rows 0 and 1 are headings.
    for (unsigned row = 2; row < parser.getRows(); ++row) {
        if (!leadRowInRange(parser, row, file)) continue;
        LeadInfo* info = LeadInfo::createFromColumns(parser.getData(row, 0), parser.getData(row, 1),
                                                     parser.getData(row, 2), parser.getData(row, 3),
                                                     parser.getData(row, 4), parser.getData(row, 5));
        // The created object is autoreleased, so this reference keeps it in the table until the
        // destructor releases it.
        info->retain();
        leadInfos_.push_back(info);
    }
}

// Each call flushes on its own. Values that must be saved together go through setIntegers instead,
// as in unlockNextLevel.
void PlayData::writeInteger(const char* pattern, int number, int value) {
    store_.setIntegerForKey(keyOf(pattern, number), value);
    store_.flush();
}

// --- settings ------------------------------------------------------------------

void PlayData::setSoundTag(bool on) {
    // Both flags follow the one switch, as they do in loadFromStore.
    soundTag_ = on;
    musicTag_ = on;
    tp::PressSound::setEnabled(on);
    store_.setIntegerForKey("st", on ? 1 : 0);
    store_.setIntegerForKey(kMusicKey, on ? 1 : 0);
    store_.flush();
}

// --- levels ------------------------------------------------------------------------

bool PlayData::isLevelUnlock(int lv) const { return validLevel(lv) && levelUnlocked_[lv - 1]; }

// Levels count from 1, while the array and the key count from 0. A number out of range hits the
// assertion and, where that does not stop the program, changes nothing.
void PlayData::unlockLevel(int lv) {
    if (!validLevel(lv)) {
        TP_ASSERT(validLevel(lv));
        return;
    }
    if (levelUnlocked_[lv - 1]) return;
    levelUnlocked_[lv - 1] = true;
    writeInteger("lut%d", lv - 1, 1);
}

// The unlock, the reward, the slot and the last level go to the store as one
// transaction: rewards come only while the next level is locked, so a kill
// between separate writes would lose the reward for good.
void PlayData::unlockNextLevel() {
    int won = level;
    // Winning the last level, or a level whose successor is already open, changes nothing, so
    // replaying a level gives its reward no second time.
    if (won >= kLevelCount || isLevelUnlock(won + 1)) return;
    std::vector<std::pair<std::string, int>> writes;
    // Index won is the next level, since the array counts from 0. Winning level 5 sets lut5, opens
    // slot 3, adds three charges to item 3 and makes 6 the last played level.
    levelUnlocked_[won] = true;
    writes.emplace_back(keyOf("lut%d", won), 1);
    int reward = rewardIndexForWin(won);
    if (reward >= 0) {
        if (!holeUnlocked_[reward]) {
            holeUnlocked_[reward] = true;
            writes.emplace_back(keyOf("hhut%d", reward), 1);
        }
        // Charges are added even when the slot was already open.
        heroCount_[reward] += 3;
        writes.emplace_back(keyOf("hc%d", reward), heroCount_[reward]);
    }
    lastPlayLevel_ = won + 1;
    writes.emplace_back("lpl", lastPlayLevel_);
    store_.setIntegers(writes);
    store_.flush();
    moveToLevel = static_cast<uint16_t>(won + 1);
}

void PlayData::setLevelStarCount(int lv, int stars) {
    if (!validLevel(lv)) {
        TP_ASSERT(validLevel(lv));
        return;
    }
    // Only a better result is kept; an equal or lower one causes no write.
    if (stars <= levelStarCount_[lv - 1]) return;
    levelStarCount_[lv - 1] = static_cast<uint8_t>(stars);
    writeInteger("lsc%d", lv - 1, levelStarCount_[lv - 1]);
}

void PlayData::setMaxScore(int lv, int score) {
    if (!validLevel(lv)) {
        TP_ASSERT(validLevel(lv));
        return;
    }
    // The record only rises, and matching it writes nothing.
    if (score <= levelMaxScore_[lv - 1]) return;
    levelMaxScore_[lv - 1] = score;
    writeInteger("mls%d", lv - 1, score);
}

int PlayData::getLevelStarCount(int lv) const { return validLevel(lv) ? levelStarCount_[lv - 1] : 0; }

int PlayData::getMaxScore(int lv) const { return validLevel(lv) ? levelMaxScore_[lv - 1] : 0; }

void PlayData::setLastPlayLevel(int lv) {
    lastPlayLevel_ = lv;
    store_.setIntegerForKey("lpl", lv);
    store_.flush();
}

// --- items and slots ------------------------------------------------------------------

void PlayData::ownHero(int index, signed char delta) {
    if (!validIndex(index)) {
        TP_ASSERT(validIndex(index));
        return;
    }
    // The sum is stored without a lower limit; getHeroCount applies one when reading.
    heroCount_[index] += delta;
    writeInteger("hc%d", index, heroCount_[index]);
}

int PlayData::getHeroCount(int index) const {
    if (!validIndex(index)) return 0;
    // A stored count of -1 reads as 0, but adding 3 to it then gives 2, not 3.
    return std::max(0, heroCount_[index]);
}

void PlayData::unlockHeroHole(int slot) {
    if (!validIndex(slot)) {
        TP_ASSERT(validIndex(slot));
        return;
    }
    // An open slot stays open, and asking again costs no write.
    if (holeUnlocked_[slot]) return;
    holeUnlocked_[slot] = true;
    writeInteger("hhut%d", slot, 1);
}

bool PlayData::isHoleUnlocked(int slot) const { return validIndex(slot) && holeUnlocked_[slot]; }

int PlayData::getHoleHero(int slot) const { return validIndex(slot) ? holeHero_[slot] : 0; }

// Looks at locked slots too, and an id of 0 matches a slot holding no hero.
bool PlayData::isHeroInHole(int heroId) const {
    return std::any_of(std::begin(holeHero_), std::end(holeHero_), [heroId](uint8_t h) { return h == heroId; });
}

bool PlayData::hasEquipedTangsheng() const { return isHeroInHole(1); }

// --- tutorial progress and the lead table -------------------------------------------

void PlayData::leadPassed(int group) {
    if (!validGroup(group)) {
        TP_ASSERT(validGroup(group));
        return;
    }
    // The array counts groups from 0, but the key keeps the group number itself.
    leadGroupPassed_[group - 1] = true;
    writeInteger("lpt%d", group, 1);
}

bool PlayData::isLeadGroupPassed(int group) const { return validGroup(group) && leadGroupPassed_[group - 1]; }

// A fixed cutoff that does not consult the lead table; getLevelLeadGroup tells whether a group is
// really listed for the level.
bool PlayData::hasLevelLead(int lv) const { return lv < 7; }

int PlayData::getLevelLeadGroup(int lv) const {
    for (LeadInfo* info : leadInfos_) {
        // Only a row that opens its group counts, and the first one in file order wins if several
        // name the same level.
        if (info->getKind() == 1 && info->getLevel() == lv) return info->getGroup();
    }
    return 0;
}

bool PlayData::isLevelLeadPassed(int lv) const {
    int group = getLevelLeadGroup(lv);
    // A level without a group gives false: it has no lesson to have passed.
    return group != 0 && isLeadGroupPassed(group);
}

int PlayData::getGroupFirstSeq(int group) const {
    // Rows may stand in any order, so the whole table is scanned for the smallest number; 255
    // remains when the group has no steps.
    int first = 255;
    for (LeadInfo* info : leadInfos_) {
        if (info->getGroup() == group) first = std::min(first, static_cast<int>(info->getSeq()));
    }
    return first;
}

// The result belongs to the table, so a caller that keeps it longer must retain it.
LeadInfo* PlayData::getLeadInfo(int seq) const {
    for (LeadInfo* info : leadInfos_) {
        if (info->getSeq() == seq) return info;
    }
    return nullptr;
}

// --- web-service queues ------------------------------------------------------------------

int PlayData::getPostingIndex() {
    std::lock_guard<std::recursive_mutex> lock(postMutex_);
    // Wraps before the int can overflow: 2147483645 still gives 2147483646, and the call after
    // that gives 1.
    if (postingIndex_ > 2147483645) postingIndex_ = 0;
    return ++postingIndex_;
}

void PlayData::setPostingIndex(int last) {
    std::lock_guard<std::recursive_mutex> lock(postMutex_);
    // The next getPostingIndex returns one more than this value.
    postingIndex_ = last;
}

void PlayData::addPendingPost(PostData* post) {
    if (!post) return;
    std::lock_guard<std::recursive_mutex> lock(postMutex_);
    // Room is made before the new event joins, so the newest event is not the one dropped.
    boundPendingLocked();
    post->retain();
    // The number records the order of arrival, which moveSentPostToPending uses to put returned
    // events back in place.
    post->setQueueOrder(nextQueueOrder_++);
    // Id 0 means the event has no row yet; a reloaded one already has its row and must not be
    // stored twice.
    if (outbox_ && post->getOutboxId() == 0) post->setOutboxId(outbox_->push(post->getText(), post->getBatchId()));
    pendingPosts_.push_back(post);
}

// The caller must hold postMutex_. The sent list holds batches, so their events are added up to
// compare with the pending list, which holds single events.
size_t PlayData::inFlightEventCountLocked() const {
    size_t count = 0;
    for (PostData* batch : sentPosts_) count += batch->getEvents().size();
    return count;
}

void PlayData::boundPendingLocked() {
    size_t total = pendingPosts_.size() + inFlightEventCountLocked();
    if (total < kMaxQueuedEvents || pendingPosts_.empty()) return;
    // The extra 1 leaves room for the event about to be added. With a limit of 100, 60 pending and
    // 42 in flight, 102 - 100 + 1 = 3 are dropped, leaving 99. Events in flight are not dropped,
    // so the count is capped at what is pending.
    size_t excess = std::min(total - kMaxQueuedEvents + 1, pendingPosts_.size());
    std::vector<std::int64_t> rows;
    for (size_t i = 0; i < excess; ++i) {
        // The row id has to be read before the release, which may destroy the post.
        if (pendingPosts_[i]->getOutboxId()) rows.push_back(pendingPosts_[i]->getOutboxId());
        pendingPosts_[i]->release();
    }
    pendingPosts_.erase(pendingPosts_.begin(), pendingPosts_.begin() + static_cast<std::ptrdiff_t>(excess));
    if (outbox_) outbox_->remove(rows);
    droppedPosts_ += excess;
}

size_t PlayData::takeDroppedPostCount() {
    std::lock_guard<std::recursive_mutex> lock(postMutex_);
    // Reading resets the count, so each dropped event is reported once.
    return std::exchange(droppedPosts_, 0);
}

std::vector<PostData*> PlayData::takePendingPosts() {
    std::lock_guard<std::recursive_mutex> lock(postMutex_);
    // Copied in reverse, so the newest event comes first. The list is cleared without releasing,
    // which hands its references to the caller. The outbox rows stay, so a run that ends now can
    // still reload the events.
    std::vector<PostData*> taken(pendingPosts_.rbegin(), pendingPosts_.rend());
    pendingPosts_.clear();
    return taken;
}

namespace {

std::vector<std::int64_t> outboxRowsOf(const PostData* batch) {
    std::vector<std::int64_t> rows;
    for (PostData* event : batch->getEvents()) {
        // Events without a row are skipped; their id is 0.
        if (event->getOutboxId()) rows.push_back(event->getOutboxId());
    }
    return rows;
}

}  // namespace

void PlayData::addSentPost(PostData* post) {
    if (!post) return;
    std::lock_guard<std::recursive_mutex> lock(postMutex_);
    // The list takes its own reference to the batch, given up in removeSentPost or
    // moveSentPostToPending.
    post->retain();
    sentPosts_.push_back(post);
    // Marked before the request leaves: if the run ends now, the next one sends them under this id again.
    for (PostData* event : post->getEvents()) event->setBatchId(post->getBatchId());
    // The tag is what loadOutbox reads back as the batch id. An empty id would mark nothing, so
    // that write is skipped.
    if (outbox_ && !post->getBatchId().empty()) outbox_->setTag(outboxRowsOf(post), post->getBatchId());
}

PostData* PlayData::getPostData(int id) const {
    std::lock_guard<std::recursive_mutex> lock(postMutex_);
    for (PostData* post : sentPosts_) {
        // The pointer is borrowed: it is not retained, and the lock ends with the return.
        if (post->getNumber() == id) return post;
    }
    return nullptr;
}

// Ends a batch for good: its events leave the outbox too, so a later run does not send them again.
// False means no sent batch has this number.
bool PlayData::removeSentPost(int id) {
    std::lock_guard<std::recursive_mutex> lock(postMutex_);
    auto it = std::find_if(sentPosts_.begin(), sentPosts_.end(), [id](PostData* p) { return p->getNumber() == id; });
    if (it == sentPosts_.end()) return false;
    PostData* post = *it;
    sentPosts_.erase(it);
    // The rows are collected from the batch's events, so this must come before the release.
    if (outbox_) outbox_->remove(outboxRowsOf(post));
    post->release();
    return true;
}

// Puts a batch's events back in the pending queue. Keeping the batch id lets them go out under it
// again; otherwise the id is cleared both in the events and in the outbox, leaving them free for a
// new batch. The limit needs no check, since these events were already counted as in flight.
bool PlayData::moveSentPostToPending(int id, bool keepBatchId) {
    std::lock_guard<std::recursive_mutex> lock(postMutex_);
    auto it = std::find_if(sentPosts_.begin(), sentPosts_.end(), [id](PostData* p) { return p->getNumber() == id; });
    if (it == sentPosts_.end()) return false;
    PostData* batch = *it;
    sentPosts_.erase(it);
    // The events, not the batch, go back: a batch that fails again and again never nests deeper.
    for (PostData* event : batch->getEvents()) {
        // Retained before the batch is released below, as the batch may hold the last other
        // reference.
        event->retain();
        if (!keepBatchId) event->setBatchId("");
        pendingPosts_.push_back(event);
    }
    if (outbox_ && !keepBatchId) outbox_->setTag(outboxRowsOf(batch), "");
    // Returned events 4 and 5 appended behind 7 and 8 end up as 4, 5, 7, 8. The front must stay
    // the oldest, because boundPendingLocked drops from there.
    std::stable_sort(pendingPosts_.begin(), pendingPosts_.end(),
                     [](PostData* a, PostData* b) { return a->getQueueOrder() < b->getQueueOrder(); });
    batch->release();
    return true;
}

// Counts single events, and not those already handed out by takePendingPosts.
size_t PlayData::pendingPostCount() const {
    std::lock_guard<std::recursive_mutex> lock(postMutex_);
    return pendingPosts_.size();
}

// Counts batches, not the events inside them.
size_t PlayData::sentPostCount() const {
    std::lock_guard<std::recursive_mutex> lock(postMutex_);
    return sentPosts_.size();
}

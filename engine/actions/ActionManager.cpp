// ActionManager: per-target action lists, stepping, removal and pausing.
//
// Removal never frees an entry (or releases its target) while an update or
// another removal is under way: it nulls the slot, and compact() tidies up
// when the outermost call returns.
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace tp {

namespace {

// Counts a call in progress so nested removals defer compaction to the outermost one.
class BusyScope {
public:
    explicit BusyScope(int& depth) : depth_(depth) { ++depth_; }
    // The methods below end the scope's block before they call compact(), which does nothing while
    // the count is above zero.
    ~BusyScope() { --depth_; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    int& depth_;
};

}  // namespace

ActionManager::~ActionManager() {
    // Its compact() moves the emptied entries to spare_ or deletes them, so the spares are freed
    // after it.
    removeAllActions();
    for (Entry* entry : spare_) delete entry;
}

ActionManager::Entry* ActionManager::find(const Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second;
}

// The paused argument counts only when the target has no entry yet. A target that already has one
// keeps its own flag, so an action added with paused false to a paused target still waits for
// resumeTarget().
void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        TP_ASSERT(action && target);
        return;
    }
    if (action->getTarget()) {
        // Its state belongs to the run in progress; a second run would corrupt both.
        logError("ActionManager: action %p is already running on %p", static_cast<void*>(action),
                 static_cast<void*>(action->getTarget()));
        return;
    }
    Entry* entry = find(target);
    if (!entry) {
        if (spare_.empty()) {
            entry = new Entry{target, {}, paused};
        } else {
            // The actions list needs no reset, as compact() only recycles entries whose list is
            // empty; the list's capacity is reused.
            entry = spare_.back();
            spare_.pop_back();
            entry->target = target;
            entry->paused = paused;
        }
        // One retain per entry, not per action; compact() gives it back when the entry's last
        // action is gone.
        target->retain();
        entries_.push_back(entry);
        byTarget_[target] = entry;
    }
    action->retain();
    entry->actions.push_back(action);
    // Started last, when it is already listed and retained, so that a call back into the manager
    // from here can find it.
    action->startWithTarget(target);
}

// Leaves a null in the slot instead of erasing it, so the indexes held by loops further up the
// stack stay right. The release may free the action, so callers must not use it afterwards unless
// they hold it themselves.
void ActionManager::detach(Entry& entry, std::size_t index) {
    Action* action = entry.actions[index];
    if (!action) return;
    // Null the slot first: stop() may call back into the manager.
    entry.actions[index] = nullptr;
    dirty_ = true;
    action->stop();
    action->release();
}

void ActionManager::removeAllActions() {
    {
        BusyScope scope(busy_);
        // Both sizes are read again on each pass, unlike in update(), so an action that a stop()
        // appends further along the walk is detached too.
        for (std::size_t e = 0; e < entries_.size(); ++e)
            for (std::size_t i = 0; i < entries_[e]->actions.size(); ++i) detach(*entries_[e], i);
    }
    compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    {
        BusyScope scope(busy_);
        if (Entry* entry = find(target))
            for (std::size_t i = 0; i < entry->actions.size(); ++i) detach(*entry, i);
    }
    compact();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    {
        BusyScope scope(busy_);
        // Looked up by the original target, because stop() clears only target_. An action that was
        // never started has neither, and nothing is found.
        Entry* entry = find(action->getOriginalTarget());
        if (entry) {
            auto it = std::find(entry->actions.begin(), entry->actions.end(), action);
            if (it != entry->actions.end()) detach(*entry, static_cast<std::size_t>(it - entry->actions.begin()));
        }
    }
    compact();
}

// Detaches only the first match in the order the actions were added; later ones with the same tag
// run on.
void ActionManager::removeActionByTag(int tag, Node* target) {
    {
        BusyScope scope(busy_);
        if (Entry* entry = find(target)) {
            for (std::size_t i = 0; i < entry->actions.size(); ++i) {
                if (entry->actions[i] && entry->actions[i]->getTag() == tag) {
                    detach(*entry, i);
                    break;
                }
            }
        }
    }
    compact();
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    {
        BusyScope scope(busy_);
        if (Entry* entry = find(target))
            for (std::size_t i = 0; i < entry->actions.size(); ++i)
                if (entry->actions[i] && entry->actions[i]->getTag() == tag) detach(*entry, i);
    }
    compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (const Entry* entry = find(target))
        for (Action* action : entry->actions)
            if (action && action->getTag() == tag) return action;
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Entry* entry = find(target);
    if (!entry) return 0;
    // Null slots can linger until the outermost call compacts, so the list's size would count too
    // many.
    return static_cast<std::size_t>(
        std::count_if(entry->actions.begin(), entry->actions.end(), [](const Action* a) { return a != nullptr; }));
}

std::size_t ActionManager::getNumberOfRunningActions() const {
    std::size_t n = 0;
    for (const Entry* entry : entries_) n += getNumberOfRunningActionsInTarget(entry->target);
    return n;
}

// The flag lives in the entry: pausing a target without actions does nothing, and the flag is lost
// once compact() drops the entry.
void ActionManager::pauseTarget(Node* target) {
    if (Entry* entry = find(target)) entry->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* entry = find(target)) entry->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    const Entry* entry = find(target);
    return entry && entry->paused;
}

void ActionManager::update(float dt) {
    {
        BusyScope scope(busy_);
        // Sizes are taken up front: what is added during the frame waits for the next.
        const std::size_t entryCount = entries_.size();
        for (std::size_t e = 0; e < entryCount; ++e) {
            Entry* entry = entries_[e];
            const std::size_t actionCount = entry->actions.size();
            // The pause flag is read before each action, so a step that pauses its own target
            // holds back the rest of that target's actions in this same frame.
            for (std::size_t i = 0; i < actionCount && !entry->paused; ++i) {
                Action* action = entry->actions[i];
                if (!action) continue;
                // Held for the step: a call inside it may stop this very action.
                action->retain();
                action->step(dt);
                // If the step removed this action, its slot is already null, and the comparison
                // keeps it from being stopped and released twice.
                if (entry->actions[i] == action && action->isDone()) detach(*entry, i);
                action->release();
            }
        }
    }
    compact();
}

void ActionManager::compact() {
    // A removal made inside a step gets here with busy_ at 1 and returns; the compact() at the end
    // of update() then does the work.
    if (busy_ > 0 || !dirty_) return;
    dirty_ = false;
    std::vector<Entry*> dead;
    // The scratch list is taken into a local, because a release below may free a node and lead
    // back into compact(), which must not touch the list being walked.
    dead.swap(deadScratch_);
    dead.clear();
    for (Entry* entry : entries_) {
        auto& list = entry->actions;
        list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
        if (list.empty()) dead.push_back(entry);
    }
    if (dead.empty()) {
        keepScratch(dead);
        return;
    }
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const Entry* entry) { return entry->actions.empty(); }),
                   entries_.end());
    // Entries leave entries_ and the map before any target is released, so a call back during a
    // release cannot find a dead one. This also has to precede the loop that nulls entry->target,
    // the map's key.
    for (Entry* entry : dead) byTarget_.erase(entry->target);
    // Last, as releasing a target may free it and whatever it holds.
    for (Entry* entry : dead) {
        // The target is copied out because the entry may be deleted, or reused by an addAction()
        // during the release, before this pass ends.
        Node* target = entry->target;
        entry->target = nullptr;
        if (spare_.size() < kSpareEntries) {
            spare_.push_back(entry);
        } else {
            delete entry;
        }
        target->release();
    }
    keepScratch(dead);
}

void ActionManager::keepScratch(std::vector<Entry*>& dead) {
    dead.clear();
    // A nested compact() may have left its own list here, so the one with the larger capacity is
    // kept and the other is freed with the caller's local.
    if (dead.capacity() > deadScratch_.capacity()) deadScratch_.swap(dead);
}

}  // namespace tp

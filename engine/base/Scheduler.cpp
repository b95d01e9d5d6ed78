// Scheduler: updates by priority, then timers in the order they were added.
#include "engine/base/Scheduler.h"

#include <algorithm>

namespace tp {

namespace {
// Sums of 1/60 s frames fall a hair short of round seconds; a timer due within
// this much fires on this frame rather than one frame late.
constexpr float kTolerance = 1e-4f;
}  // namespace

void Scheduler::schedule(Callback callback, const void* target, float interval, int repeat, float delay,
                         bool paused, const std::string& key) {
    // Scheduling an existing key again only changes its interval, as callers expect
    // when they re-arm a repeating timer.
    for (Timer& t : timers_) {
        if (!t.removed && t.target == target && t.key == key) {
            t.interval = interval;
            return;
        }
    }
    timers_.push_back(Timer{std::move(callback), target, key, interval, delay, 0.0f, repeat, delay > 0,
                            false, 0});
    if (updating_) timers_.back().fires = kAddedThisFrame;
    if (paused) pauseTarget(target);
}

void Scheduler::scheduleOnce(Callback callback, const void* target, float delay, bool paused,
                             const std::string& key) {
    schedule(std::move(callback), target, 0, 0, delay, paused, key);
    // A one-shot always waits for its delay, even a delay of zero (the next frame).
    for (Timer& t : timers_)
        if (!t.removed && t.target == target && t.key == key) t.useDelay = true;
}

void Scheduler::unschedule(std::string_view key, const void* target) {
    for (Timer& t : timers_)
        if (t.target == target && t.key == key) markRemoved(t);
    compact();
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    // Mark every timer first and sweep once after: compacting inside the loop
    // would shift the list under it and skip every second timer.
    for (Timer& t : timers_)
        if (t.target == target) markRemoved(t);
    unscheduleUpdate(target);
    // Forget the pause too: a later object at the same address starts afresh.
    resumeTarget(target);
}

void Scheduler::unscheduleAll() {
    for (Timer& t : timers_) markRemoved(t);
    for (Update& u : updates_) u.removed = true;
    needsCompaction_ = true;
    paused_.clear();
    compact();
}

void Scheduler::markRemoved(Timer& t) {
    if (t.removed) return;
    t.removed = true;
    needsCompaction_ = true;
}

bool Scheduler::isScheduled(std::string_view key, const void* target) const {
    for (const Timer& t : timers_)
        if (!t.removed && t.target == target && t.key == key) return true;
    return false;
}

void Scheduler::scheduleUpdate(Callback callback, const void* target, int priority, bool paused) {
    for (Update& u : updates_) {
        if (!u.removed && u.target == target) {
            u.priority = priority;
            // The old callback may be the one running now.
            if (updating_) retired_.push_back(std::move(u.callback));
            u.callback = std::make_unique<Callback>(std::move(callback));
            sortUpdates();
            return;
        }
    }
    updates_.push_back(
        Update{std::make_unique<Callback>(std::move(callback)), target, priority, false, updating_ > 0});
    sortUpdates();
    if (paused) pauseTarget(target);
}

void Scheduler::sortUpdates() {
    if (updating_) {
        updatesUnsorted_ = true;
        return;
    }
    std::stable_sort(updates_.begin(), updates_.end(),
                     [](const Update& l, const Update& r) { return l.priority < r.priority; });
}

void Scheduler::unscheduleUpdate(const void* target) {
    for (Update& u : updates_)
        if (u.target == target && !u.removed) {
            u.removed = true;
            needsCompaction_ = true;
        }
    if (!updating_) compact();
}

void Scheduler::pauseTarget(const void* target) {
    if (!target) return;
    auto it = std::lower_bound(paused_.begin(), paused_.end(), target, std::less<const void*>());
    if (it == paused_.end() || *it != target) paused_.insert(it, target);
}

void Scheduler::resumeTarget(const void* target) {
    auto it = std::lower_bound(paused_.begin(), paused_.end(), target, std::less<const void*>());
    if (it != paused_.end() && *it == target) paused_.erase(it);
}

bool Scheduler::isTargetPaused(const void* target) const {
    return target && !paused_.empty() &&
           std::binary_search(paused_.begin(), paused_.end(), target, std::less<const void*>());
}

void Scheduler::update(float rawDt) {
    const float dt = rawDt * timeScale_;
    ++updating_;
    // Index loops: callbacks may add updates or timers, which may reallocate.
    for (std::size_t i = 0; i < updates_.size(); ++i) {
        if (updates_[i].removed || updates_[i].addedThisFrame || isTargetPaused(updates_[i].target)) continue;
        // Removed or replaced while it runs, it lives on till the frame's end (compact, retired_).
        Callback& cb = *updates_[i].callback;
        cb(dt);
    }
    for (std::size_t i = 0; i < timers_.size(); ++i) {
        if (timers_[i].removed || timers_[i].fires == kAddedThisFrame) continue;
        if (isTargetPaused(timers_[i].target)) continue;
        stepTimer(i, dt);
    }
    --updating_;
    for (Update& u : updates_) u.addedThisFrame = false;
    for (Timer& t : timers_)
        if (t.fires == kAddedThisFrame) t.fires = 0;
    if (updatesUnsorted_) {
        updatesUnsorted_ = false;
        sortUpdates();
    }
    compact();
    // Last, and out of the list first: a callback's destructor may call back in.
    if (!updating_ && !retired_.empty()) {
        std::vector<std::unique_ptr<Callback>> retired;
        retired.swap(retired_);
    }
}

void Scheduler::stepTimer(std::size_t i, float dt) {
    Timer& t = timers_[i];
    t.elapsed += dt;
    if (t.useDelay) {
        if (t.elapsed + kTolerance < t.delay) return;
        t.elapsed = std::max(0.0f, t.elapsed - t.delay);
        t.useDelay = false;
        fire(i, t.delay);
        return;
    }
    if (t.elapsed + kTolerance < t.interval) return;
    const float fired = t.interval > 0 ? t.interval : t.elapsed;
    // Carry the rest over so long frames do not drift the timer, but never burst.
    t.elapsed = t.interval > 0 ? std::clamp(t.elapsed - t.interval, 0.0f, t.interval) : 0;
    fire(i, fired);
}

void Scheduler::fire(std::size_t i, float elapsed) {
    Callback cb = timers_[i].callback;
    const bool last = timers_[i].repeat != kRepeatForever && timers_[i].fires >= static_cast<unsigned>(timers_[i].repeat);
    ++timers_[i].fires;
    if (last) {
        timers_[i].removed = true;
        needsCompaction_ = true;
    }
    cb(elapsed);
}

void Scheduler::compact() {
    // Again while the dead entries' destructors removed more (a freed node's own timers).
    while (needsCompaction_ && !updating_ && !sweeping_) sweep();
}

void Scheduler::sweep() {
    needsCompaction_ = false;
    // Move the dead entries out first: their callbacks' destructors may call back in.
    std::vector<Timer> deadTimers;
    std::vector<Update> deadUpdates;
    auto timerEnd = std::stable_partition(timers_.begin(), timers_.end(), [](const Timer& t) { return !t.removed; });
    deadTimers.assign(std::make_move_iterator(timerEnd), std::make_move_iterator(timers_.end()));
    timers_.erase(timerEnd, timers_.end());
    auto updEnd = std::stable_partition(updates_.begin(), updates_.end(), [](const Update& u) { return !u.removed; });
    deadUpdates.assign(std::make_move_iterator(updEnd), std::make_move_iterator(updates_.end()));
    updates_.erase(updEnd, updates_.end());
    sweeping_ = true;
    deadTimers.clear();
    deadUpdates.clear();
    sweeping_ = false;
}

}  // namespace tp

// Spawn.
#include "engine/actions/Spawn.h"

#include <algorithm>

#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/detail/Timing.h"
#include "engine/base/Log.h"

namespace tp {

// Runs its parts on one shared clock that lasts as long as the longest of them. startWithTarget
// starts them all, update scales the time to each part's own length, and a part whose time is up
// gets its last update and is stopped. The running flag of a part is what update and stop go by,
// so a finished part is neither updated nor stopped again.
Spawn* Spawn::create(FiniteTimeAction* const* parts, std::size_t count) {
    auto* action = new Spawn;
    return createWith(action, action->initWithParts(parts, count));
}

Spawn::~Spawn() {
    for (const Part& part : parts_) part.action->release();
}

bool Spawn::initWithParts(FiniteTimeAction* const* first, std::size_t count) {
    FiniteTimeAction* const* const end = first + count;
    // Checked before the first retain, so a null part leaves nothing half stored.
    for (FiniteTimeAction* const* it = first; it != end; ++it) {
        if (!*it) {
            TP_ASSERT(*it);
            return false;
        }
    }
    float longest = 0;
    parts_.reserve(count);
    for (FiniteTimeAction* const* it = first; it != end; ++it) {
        FiniteTimeAction* part = *it;
        part->retain();
        parts_.push_back(Part{part, false});
        longest = std::max(longest, part->getDuration());
    }
    return ActionInterval::initWithDuration(longest);
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(parts_.size());
    for (const Part& part : parts_) copies.push_back(part.action->clone());
    return Spawn::create(copies);
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (const Part& part : parts_) {
        FiniteTimeAction* back = part.action->reverse();
        if (!back) return nullptr;
        // With parts of 1 s and 3 s the shorter one gets a gap of 2: its reverse waits 2 s, runs
        // for 1 s and ends together with the longer one.
        const float gap = duration_ - part.action->getDuration();
        reversed.push_back(gap > 0 ? Sequence::create(DelayTime::create(gap), back) : back);
    }
    return Spawn::create(reversed);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (Part& part : parts_) {
        part.running = true;
        part.action->startWithTarget(target);
    }
}

void Spawn::stop() {
    for (Part& part : parts_) {
        if (!part.running) continue;
        // Cleared first, so that a nested stop passes over this part.
        part.running = false;
        part.action->stop();
    }
    ActionInterval::stop();
}

void Spawn::update(float t) {
    if (!target_) return;
    const float time = t * duration_;
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        if (!parts_[i].running) continue;
        FiniteTimeAction* part = parts_[i].action;
        const float length = part->getDuration();
        // At time 1.5 a part of 1 s is given update(1) and stopped, while one of 3 s gets 0.5.
        if (!detail::reached(time, length)) {
            part->update(detail::clamp01(time / length));
            // The part may have stopped the whole Spawn from inside its update; the parts after it
            // must then be left alone.
            if (!target_) return;
            continue;
        }
        part->update(1);
        if (!target_) return;
        parts_[i].running = false;
        part->stop();
    }
}

}  // namespace tp

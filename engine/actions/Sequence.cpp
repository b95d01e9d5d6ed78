// Sequence.
#include "engine/actions/Sequence.h"

#include "engine/actions/detail/Timing.h"
#include "engine/base/Log.h"

namespace tp {

// Lays its parts end to end on one time line and plays them in order. initWithParts notes when
// each part starts and when it counts as ended; update turns t into seconds and walks on from
// next_, starting, updating and stopping parts. startWithTarget resets next_ and nextStarted_, and
// stop reads them to end the part that is open.
Sequence* Sequence::create(FiniteTimeAction* const* parts, std::size_t count) {
    auto* action = new Sequence;
    return createWith(action, action->initWithParts(parts, count));
}

Sequence::~Sequence() {
    for (const Part& part : parts_) part.action->release();
}

bool Sequence::initWithParts(FiniteTimeAction* const* first, std::size_t count) {
    FiniteTimeAction* const* const end = first + count;
    // The whole list is checked before the first retain, so a null part leaves parts_ empty.
    for (FiniteTimeAction* const* it = first; it != end; ++it) {
        if (!*it) {
            TP_ASSERT(*it);
            return false;
        }
    }
    float total = 0;
    parts_.reserve(count);
    for (FiniteTimeAction* const* it = first; it != end; ++it) {
        FiniteTimeAction* part = *it;
        part->retain();
        const float start = total;
        total += part->getDuration();
        // Parts of 1 s and 2 s start at 0 and 1 and end at 1 and 3, each end less the tolerance.
        parts_.push_back(Part{part, start, detail::reachedFrom(total)});
    }
    return ActionInterval::initWithDuration(total);
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(parts_.size());
    for (const Part& part : parts_) copies.push_back(part.action->clone());
    return Sequence::create(copies);
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = parts_.rbegin(); it != parts_.rend(); ++it) {
        FiniteTimeAction* back = it->action->reverse();
        if (!back) return nullptr;
        reversed.push_back(back);
    }
    return Sequence::create(reversed);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    next_ = 0;
    nextStarted_ = false;
}

void Sequence::stop() {
    if (next_ < parts_.size() && nextStarted_) {
        nextStarted_ = false;
        parts_[next_].action->stop();
    }
    ActionInterval::stop();
}

void Sequence::update(float t) {
    if (!target_) return;
    const float time = t * duration_;
    while (next_ < parts_.size()) {
        const Part& current = parts_[next_];
        FiniteTimeAction* part = current.action;
        if (!nextStarted_) {
            // Set before the call, so that a stop made from inside it also stops the part.
            nextStarted_ = true;
            part->startWithTarget(target_);
        }
        if (!(time >= current.reach)) {
            // With parts of 1 s and 2 s, time 2 gives the second one (2 - 1) / 2 = 0.5.
            part->update(detail::clamp01((time - current.start) / part->getDuration()));
            return;
        }
        part->update(1);
        // A part's call may have stopped this Sequence (and with it the part).
        if (!target_) return;
        // Cleared before the part is stopped, so that a stop of the Sequence from inside that call
        // does not stop the part again.
        nextStarted_ = false;
        part->stop();
        ++next_;
    }
}

}  // namespace tp

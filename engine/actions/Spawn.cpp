// Spawn.
#include "engine/actions/Spawn.h"

#include <algorithm>

#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/detail/Timing.h"
#include "engine/base/Log.h"

namespace tp {

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& parts) {
    auto* action = new Spawn;
    return createWith(action, action->initWithParts(parts));
}

Spawn::~Spawn() {
    for (FiniteTimeAction* part : parts_) part->release();
}

bool Spawn::initWithParts(const std::vector<FiniteTimeAction*>& parts) {
    for (FiniteTimeAction* part : parts) {
        if (!part) {
            TP_ASSERT(part);
            return false;
        }
    }
    float longest = 0;
    parts_.reserve(parts.size());
    for (FiniteTimeAction* part : parts) {
        part->retain();
        parts_.push_back(part);
        longest = std::max(longest, part->getDuration());
    }
    running_.assign(parts_.size(), false);
    return ActionInterval::initWithDuration(longest);
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const FiniteTimeAction* part : parts_) copies.push_back(part->clone());
    return Spawn::create(copies);
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (const FiniteTimeAction* part : parts_) {
        FiniteTimeAction* back = part->reverse();
        if (!back) return nullptr;
        const float gap = duration_ - part->getDuration();
        reversed.push_back(gap > 0 ? Sequence::create(DelayTime::create(gap), back) : back);
    }
    return Spawn::create(reversed);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        running_[i] = true;
        parts_[i]->startWithTarget(target);
    }
}

void Spawn::stop() {
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        if (!running_[i]) continue;
        running_[i] = false;
        parts_[i]->stop();
    }
    ActionInterval::stop();
}

void Spawn::update(float t) {
    if (!target_) return;
    const float time = t * duration_;
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        if (!running_[i]) continue;
        FiniteTimeAction* part = parts_[i];
        const float length = part->getDuration();
        if (!detail::reached(time, length)) {
            part->update(detail::clamp01(time / length));
            if (!target_) return;
            continue;
        }
        part->update(1);
        if (!target_) return;
        running_[i] = false;
        part->stop();
    }
}

}  // namespace tp

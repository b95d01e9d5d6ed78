// Repeat.
#include "engine/actions/Repeat.h"

#include "engine/actions/detail/Timing.h"
#include "engine/base/Log.h"

namespace tp {

// Maps one overall t onto successive rounds of an inner action. startWithTarget opens the first
// round, update closes the rounds whose time has passed and gives the rest to the current one, and
// stop closes a round still open. innerRunning_ tells whether a round is open, so that stop does
// not end the inner action twice.
Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    auto* repeat = new Repeat;
    return createWith(repeat, repeat->initWithAction(action, times));
}

Repeat::~Repeat() {
    if (inner_) inner_->release();
}

bool Repeat::initWithAction(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        TP_ASSERT(action);
        return false;
    }
    assignRetained(inner_, action);
    times_ = times;
    return ActionInterval::initWithDuration(action->getDuration() * static_cast<float>(times));
}

Repeat* Repeat::clone() const { return Repeat::create(inner_->clone(), times_); }

Repeat* Repeat::reverse() const {
    FiniteTimeAction* back = inner_->reverse();
    return back ? Repeat::create(back, times_) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_ = 0;
    innerRunning_ = times_ > 0;
    if (innerRunning_) inner_->startWithTarget(target);
}

void Repeat::stop() {
    if (innerRunning_) {
        innerRunning_ = false;
        inner_->stop();
    }
    ActionInterval::stop();
}

void Repeat::update(float t) {
    if (!target_) return;
    const float round = inner_->getDuration();
    const float time = t * duration_;
    // With rounds of 2 s, times_ = 3 and t = 0.75, time is 4.5: the first two rounds are closed if
    // still open, and the third gets (4.5 - 4) / 2 = 0.25.
    while (finished_ < times_) {
        const float roundStart = round * static_cast<float>(finished_);
        if (!detail::reached(time, roundStart + round)) {
            inner_->update(detail::clamp01((time - roundStart) / round));
            return;
        }
        inner_->update(1);
        // The inner update may have stopped this Repeat; the inner action was then stopped with
        // it.
        if (!target_) return;
        innerRunning_ = false;
        inner_->stop();
        ++finished_;
        if (finished_ < times_) {
            innerRunning_ = true;
            inner_->startWithTarget(target_);
        }
    }
}

}  // namespace tp

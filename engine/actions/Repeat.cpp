// Repeat and RepeatForever.
#include "engine/actions/Repeat.h"

#include "engine/actions/detail/Timing.h"
#include "engine/base/Log.h"

namespace tp {

// --- Repeat ---------------------------------------------------------------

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
    while (finished_ < times_) {
        const float roundStart = round * static_cast<float>(finished_);
        if (!detail::reached(time, roundStart + round)) {
            inner_->update(detail::clamp01((time - roundStart) / round));
            return;
        }
        inner_->update(1);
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

// --- RepeatForever --------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
    auto* repeat = new RepeatForever;
    return createWith(repeat, repeat->initWithAction(action));
}

RepeatForever::~RepeatForever() {
    if (inner_) inner_->release();
}

bool RepeatForever::initWithAction(ActionInterval* action) {
    if (!action) {
        TP_ASSERT(action);
        return false;
    }
    assignRetained(inner_, action);
    return ActionInterval::initWithDuration(action->getDuration());
}

RepeatForever* RepeatForever::clone() const { return RepeatForever::create(inner_->clone()); }

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* back = inner_->reverse();
    return back ? RepeatForever::create(back) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    innerRunning_ = true;
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    if (innerRunning_) {
        innerRunning_ = false;
        inner_->stop();
    }
    ActionInterval::stop();
}

void RepeatForever::step(float dt) {
    if (!target_) return;
    elapsed_ += dt;
    inner_->step(dt);
    // More rounds than this bounds one frame only when a round is far shorter
    // than the frame; the rest of such a frame is dropped rather than looping on.
    constexpr int kMaxRoundsPerStep = 1000;
    for (int rounds = 0; rounds < kMaxRoundsPerStep && target_ && inner_->isDone(); ++rounds) {
        const float extra = inner_->getElapsed() - inner_->getDuration();
        inner_->stop();
        inner_->startWithTarget(target_);
        // A round of zero length, or one that ended on the dot, starts afresh next frame.
        if (inner_->getDuration() <= 0 || extra <= 0) return;
        inner_->step(extra);
    }
}

}  // namespace tp

// RepeatForever.
#include "engine/actions/RepeatForever.h"

#include "engine/base/Log.h"

namespace tp {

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
        // A round of zero length starts afresh next frame; any other begins now,
        // at t = 0 when the last one ended on the dot (as Repeat's rounds do).
        if (inner_->getDuration() <= 0) return;
        inner_->step(extra > 0 ? extra : 0);
    }
}

}  // namespace tp

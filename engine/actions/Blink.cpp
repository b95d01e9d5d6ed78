// Blink.
#include "engine/actions/Blink.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace tp {

// Derives visibility from the fraction of the current blink, overwriting the node's own value,
// which startWithTarget saves and stop puts back.
Blink* Blink::create(float duration, unsigned times) {
    auto* action = new Blink;
    return createWith(action, action->initWithDuration(duration, times));
}

bool Blink::initWithDuration(float duration, unsigned times) {
    times_ = times;
    return ActionInterval::initWithDuration(duration);
}

Blink* Blink::clone() const { return Blink::create(duration_, times_); }
Blink* Blink::reverse() const { return Blink::create(duration_, times_); }

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    originalVisible_ = target->isVisible();
}

void Blink::stop() {
    // Before the base stop, which clears target_.
    if (target_) target_->setVisible(originalVisible_);
    ActionInterval::stop();
}

void Blink::update(float t) {
    if (!target_ || times_ == 0) return;
    const float blinks = t * static_cast<float>(times_);
    // With 3 blinks, t = 0.25 gives 0.75, so shown. At t = 1 the phase is 0, so hidden, and it is
    // stop that brings the node back.
    const float phase = blinks - std::floor(blinks);
    target_->setVisible(phase >= 0.5f);
}

}  // namespace tp

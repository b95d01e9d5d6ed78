// FadeTo, FadeIn and FadeOut.
#include "engine/actions/Fade.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace tp {

// Carries opacity in a straight line from the node's value at start to a fixed end value. FadeIn
// and FadeOut are the same action with the end set to 255 and 0, and each is the other's reverse.
FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* action = new FadeTo;
    return createWith(action, action->initWithDuration(duration, opacity));
}

bool FadeTo::initWithDuration(float duration, uint8_t opacity) {
    to_ = opacity;
    return ActionInterval::initWithDuration(duration);
}

FadeTo* FadeTo::clone() const { return FadeTo::create(duration_, to_); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    const long value = std::lround(from_ + (static_cast<float>(to_) - from_) * t);
    // An EaseBackOut wrapper passes t above 1: fading 0 to 255 at t = 1.09 gives 278, which the
    // cast alone would wrap to 22.
    target_->setOpacity(static_cast<uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value)));
}

FadeIn* FadeIn::create(float duration) {
    auto* action = new FadeIn;
    // Just the end is fixed: the fade starts from the node's current opacity, so a node already at
    // 255 does not change.
    return createWith(action, action->initWithDuration(duration, 255));
}

FadeIn* FadeIn::clone() const { return FadeIn::create(duration_); }
ActionInterval* FadeIn::reverse() const { return FadeOut::create(duration_); }

FadeOut* FadeOut::create(float duration) {
    auto* action = new FadeOut;
    return createWith(action, action->initWithDuration(duration, 0));
}

FadeOut* FadeOut::clone() const { return FadeOut::create(duration_); }
ActionInterval* FadeOut::reverse() const { return FadeIn::create(duration_); }

}  // namespace tp

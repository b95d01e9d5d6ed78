// The easing family: ActionEase and its formulas.
#include "engine/actions/Ease.h"

#include <cmath>

#include "engine/base/Geometry.h"
#include "engine/base/Log.h"

namespace tp {

namespace {

// Reshapes progress for a wrapped interval action. The wrapper takes over the inner action's
// duration, starts and stops it along with itself, and on each update passes it ease(t) in place
// of t. Subclasses supply just the formula, plus a reverse() that wraps the reversed inner action
// in the partner curve: in with out, in-out with itself.
constexpr float kBackOvershoot = 1.70158f;

// Builds E around `action`, for the create()s of the formulas without a rate.
template <typename E>
E* makeEase(ActionInterval* action) {
    auto* ease = new E;
    return createWith(ease, ease->initWithAction(action));
}

template <typename E>
E* makeRateEase(ActionInterval* action, float rate) {
    auto* ease = new E;
    return createWith(ease, ease->initWithAction(action, rate));
}

}  // namespace

// --- ActionEase -------------------------------------------------------------

ActionEase::~ActionEase() {
    // Null when initWithAction refused its argument.
    if (inner_) inner_->release();
}

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) {
        TP_ASSERT(action);
        return false;
    }
    assignRetained(inner_, action);
    // Same length as the inner action: easing changes the pace within the duration, not the
    // duration.
    return ActionInterval::initWithDuration(action->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The inner action reads its starting values, such as position or opacity, in its own start,
    // so it needs this before the first update.
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    // Passed on because some actions put the node back in stop, as Blink does with visibility.
    inner_->stop();
    ActionInterval::stop();
}

// The back curves yield values outside [0, 1], so an inner action has to cope with them; FadeTo
// clamps its result, for one.
void ActionEase::update(float t) { inner_->update(ease(t)); }

bool EaseRateAction::initWithAction(ActionInterval* action, float rate) {
    rate_ = rate;
    return ActionEase::initWithAction(action);
}

// --- rate families ------------------------------------------------------------

EaseIn* EaseIn::create(ActionInterval* action, float rate) { return makeRateEase<EaseIn>(action, rate); }
// The inner action is cloned too: two wrappers sharing one would overwrite each other's start
// values and target.
EaseIn* EaseIn::clone() const { return EaseIn::create(inner_->clone(), rate_); }
// At rate 2, t = 0.5 gives 0.25: a rate above 1 starts slowly, one below 1 starts fast.
float EaseIn::ease(float t) const { return std::pow(t, rate_); }

ActionInterval* EaseIn::reverse() const {
    ActionInterval* back = inner_->reverse();
    // Some actions have no reverse, BezierTo among them; null is passed on here because
    // initWithAction asserts on a null action.
    return back ? EaseOut::create(back, rate_) : nullptr;
}

EaseOut* EaseOut::create(ActionInterval* action, float rate) { return makeRateEase<EaseOut>(action, rate); }
EaseOut* EaseOut::clone() const { return EaseOut::create(inner_->clone(), rate_); }
// The inverse function of EaseIn at the same rate: at rate 2, 0.25 gives 0.5. The rate must be
// above 0.
float EaseOut::ease(float t) const { return std::pow(t, 1 / rate_); }

ActionInterval* EaseOut::reverse() const {
    ActionInterval* back = inner_->reverse();
    // The rate goes over unchanged, since EaseOut itself takes 1 / rate: rate 2 means t^½ here and
    // t² in the reverse.
    return back ? EaseIn::create(back, rate_) : nullptr;
}

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) { return makeRateEase<EaseInOut>(action, rate); }
EaseInOut* EaseInOut::clone() const { return EaseInOut::create(inner_->clone(), rate_); }

float EaseInOut::ease(float t) const {
    const float u = t * 2;
    if (u < 1) return 0.5f * std::pow(u, rate_);
    // The first half turned about the midpoint: at rate 2, t = 0.75 gives u = 1.5 and 1 − 0.5 ×
    // 0.25 = 0.875, which is 1 minus the value at 0.25. Both halves meet at 0.5.
    return 1 - 0.5f * std::pow(2 - u, rate_);
}

ActionInterval* EaseInOut::reverse() const {
    ActionInterval* back = inner_->reverse();
    return back ? EaseInOut::create(back, rate_) : nullptr;
}

// --- sine -------------------------------------------------------------------------

EaseSineIn* EaseSineIn::create(ActionInterval* action) { return makeEase<EaseSineIn>(action); }
EaseSineIn* EaseSineIn::clone() const { return EaseSineIn::create(inner_->clone()); }
// Slow start: t = 0.5 gives about 0.293.
float EaseSineIn::ease(float t) const { return 1 - std::cos(t * kPi / 2); }

ActionInterval* EaseSineIn::reverse() const {
    ActionInterval* back = inner_->reverse();
    return back ? EaseSineOut::create(back) : nullptr;
}

EaseSineOut* EaseSineOut::create(ActionInterval* action) { return makeEase<EaseSineOut>(action); }
EaseSineOut* EaseSineOut::clone() const { return EaseSineOut::create(inner_->clone()); }
// Fast start: t = 0.5 gives about 0.707, the mirror of EaseSineIn's 0.293.
float EaseSineOut::ease(float t) const { return std::sin(t * kPi / 2); }

ActionInterval* EaseSineOut::reverse() const {
    ActionInterval* back = inner_->reverse();
    return back ? EaseSineIn::create(back) : nullptr;
}

EaseSineInOut* EaseSineInOut::create(ActionInterval* action) { return makeEase<EaseSineInOut>(action); }
EaseSineInOut* EaseSineInOut::clone() const { return EaseSineInOut::create(inner_->clone()); }
// Half a cosine wave, slow at both ends: t = 0.25 gives about 0.146 and t = 0.75 about 0.854.
float EaseSineInOut::ease(float t) const { return 0.5f * (1 - std::cos(t * kPi)); }

ActionInterval* EaseSineInOut::reverse() const {
    ActionInterval* back = inner_->reverse();
    return back ? EaseSineInOut::create(back) : nullptr;
}

// --- back -------------------------------------------------------------------------

EaseBackIn* EaseBackIn::create(ActionInterval* action) { return makeEase<EaseBackIn>(action); }
EaseBackIn* EaseBackIn::clone() const { return EaseBackIn::create(inner_->clone()); }

float EaseBackIn::ease(float t) const {
    // Exactly 1 at the end, whatever the rounding of the cubic.
    if (t >= 1) return 1;
    // Negative until t is about 0.63, which pulls the node back before it sets off: t = 0.5 gives
    // about −0.088.
    return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot);
}

ActionInterval* EaseBackIn::reverse() const {
    ActionInterval* back = inner_->reverse();
    return back ? EaseBackOut::create(back) : nullptr;
}

EaseBackOut* EaseBackOut::create(ActionInterval* action) { return makeEase<EaseBackOut>(action); }
EaseBackOut* EaseBackOut::clone() const { return EaseBackOut::create(inner_->clone()); }

float EaseBackOut::ease(float t) const {
    if (t >= 1) return 1;
    const float u = t - 1;
    // EaseBackIn mirrored through u = t − 1: t = 0 gives −1 + 1 = 0, and t = 0.5 gives about
    // 1.088, past the end before it settles.
    return u * u * ((kBackOvershoot + 1) * u + kBackOvershoot) + 1;
}

ActionInterval* EaseBackOut::reverse() const {
    ActionInterval* back = inner_->reverse();
    return back ? EaseBackIn::create(back) : nullptr;
}

}  // namespace tp

// BezierBy and BezierTo.
#include "engine/actions/Bezier.h"

#include "engine/scene/Node.h"

namespace tp {

namespace {

// One coordinate of a cubic Bézier from 0 through c1, c2 to e.
float cubic(float c1, float c2, float e, float t) {
    const float u = 1 - t;
    // The (1 − t)³ term is left out because the start point is 0. With c1 = 0, c2 = 10, e = 10 and
    // t = 0.5 this gives 3.75 + 1.25 = 5.
    return 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * e;
}

}  // namespace

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    auto* action = new BezierBy;
    return createWith(action, action->initWithDuration(duration, config));
}

bool BezierBy::initWithDuration(float duration, const BezierConfig& config) {
    config_ = config;
    path_ = config;
    return ActionInterval::initWithDuration(duration);
}

BezierBy* BezierBy::clone() const { return BezierBy::create(duration_, config_); }

ActionInterval* BezierBy::reverse() const {
    // Seen from the end point, the control points swap and everything is offset by −end.
    const BezierConfig back{config_.control2 - config_.end, config_.control1 - config_.end, config_.end * -1.0f};
    // Controls (2, 5) and (8, 5) with end (10, 0) become (−2, 5) and (−8, 5) with end (−10, 0).
    return BezierBy::create(duration_, back);
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at each start, so a second run goes on from where the node then is.
    start_ = target->getPosition();
    path_ = config_;
}

void BezierBy::update(float t) {
    if (!target_) return;
    const Vec2 offset(cubic(path_.control1.x, path_.control2.x, path_.end.x, t),
                      cubic(path_.control1.y, path_.control2.y, path_.end.y, t));
    // Set from start_, not added to the current position, so rounding does not build up over the
    // frames.
    target_->setPosition(start_ + offset);
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    auto* action = new BezierTo;
    return createWith(action, action->initWithDuration(duration, config));
}

// config_ still holds the absolute points; path_ would tie the clone to this run's start.
BezierTo* BezierTo::clone() const { return BezierTo::create(duration_, config_); }

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    // Must follow the base call, which sets start_ and fills path_ with the unconverted points.
    // From (100, 50), an end of (160, 50) becomes the offset (60, 0).
    path_ = BezierConfig{config_.control1 - start_, config_.control2 - start_, config_.end - start_};
}

}  // namespace tp

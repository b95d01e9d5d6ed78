// RotateTo and RotateBy.
#include "engine/actions/Rotate.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace tp {

// Turns a node by writing start_ + delta_ * t, measured from its rotation at the start. Both
// actions share update and the fields and differ in startWithTarget: RotateTo cuts the turn down
// to the short way, while RotateBy takes angle_ whole, so 720 makes two full turns.
RotateTo* RotateTo::create(float duration, float degrees) {
    auto* action = new RotateTo;
    return createWith(action, action->initWithDuration(duration, degrees));
}

bool RotateTo::initWithDuration(float duration, float degrees) {
    angle_ = degrees;
    return ActionInterval::initWithDuration(duration);
}

RotateTo* RotateTo::clone() const { return RotateTo::create(duration_, angle_); }

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
    // fmod keeps the sign and leaves a turn between -360 and 360. From 350 to 10 the difference is
    // -340, which becomes 20, so the node ends at 370.
    float turn = std::fmod(angle_ - start_, 360.0f);
    if (turn > 180) turn -= 360;
    if (turn < -180) turn += 360;
    delta_ = turn;
}

void RotateTo::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* action = new RotateBy;
    return createWith(action, action->initWithDuration(duration, degrees));
}

RotateBy* RotateBy::clone() const { return RotateBy::create(duration_, angle_); }

ActionInterval* RotateBy::reverse() const { return RotateBy::create(duration_, -angle_); }

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
    delta_ = angle_;
}

}  // namespace tp

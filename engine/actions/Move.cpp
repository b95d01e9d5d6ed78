// MoveBy and MoveTo.
#include "engine/actions/Move.h"

#include "engine/scene/Node.h"

namespace tp {

// Moves a node in a straight line by writing start_ + delta_ * t on each update. MoveBy is given
// its delta and reads the start when it begins; MoveTo keeps the end point, works out delta_ at
// the start and then shares MoveBy's update. Nothing is added up from frame to frame, so rounding
// does not build up.
MoveBy* MoveBy::create(float duration, Vec2 delta) {
    auto* action = new MoveBy;
    return createWith(action, action->initWithDuration(duration, delta));
}

bool MoveBy::initWithDuration(float duration, Vec2 delta) {
    delta_ = delta;
    return ActionInterval::initWithDuration(duration);
}

MoveBy* MoveBy::clone() const { return MoveBy::create(duration_, delta_); }

ActionInterval* MoveBy::reverse() const { return MoveBy::create(duration_, delta_ * -1.0f); }

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveBy::update(float t) {
    if (target_) target_->setPosition(start_ + delta_ * t);
}

MoveTo* MoveTo::create(float duration, Vec2 position) {
    auto* action = new MoveTo;
    return createWith(action, action->initWithDuration(duration, position));
}

bool MoveTo::initWithDuration(float duration, Vec2 position) {
    end_ = position;
    return ActionInterval::initWithDuration(duration);
}

MoveTo* MoveTo::clone() const { return MoveTo::create(duration_, end_); }

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // MoveBy::startWithTarget must have read start_ by now. From (10, 0) to (30, 0) the delta is
    // (20, 0).
    delta_ = end_ - start_;
}

}  // namespace tp

// ScaleTo and ScaleBy.
#include "engine/actions/Scale.h"

#include "engine/scene/Node.h"

namespace tp {

// Changes the x and y scale in a straight line from the values read at the start. Both classes
// share update and the end fields, but ScaleTo takes endX_ and endY_ as final scales and ScaleBy
// as factors. startWithTarget turns either meaning into a start and a delta, so it has to run
// before update.
ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
    auto* action = new ScaleTo;
    return createWith(action, action->initWithDuration(duration, sx, sy));
}

bool ScaleTo::initWithDuration(float duration, float sx, float sy) {
    endX_ = sx;
    endY_ = sy;
    return ActionInterval::initWithDuration(duration);
}

ScaleTo* ScaleTo::clone() const { return ScaleTo::create(duration_, endX_, endY_); }

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    deltaX_ = endX_ - startX_;
    deltaY_ = endY_ - startY_;
}

void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScaleX(startX_ + deltaX_ * t);
    target_->setScaleY(startY_ + deltaY_ * t);
}

ScaleBy* ScaleBy::create(float duration, float factor) { return create(duration, factor, factor); }

ScaleBy* ScaleBy::create(float duration, float sx, float sy) {
    auto* action = new ScaleBy;
    return createWith(action, action->initWithDuration(duration, sx, sy));
}

ScaleBy* ScaleBy::clone() const { return ScaleBy::create(duration_, endX_, endY_); }

ActionInterval* ScaleBy::reverse() const {
    // The reverse uses 1 / factor, so a factor of 2 becomes 0.5 and a zero on either axis has no
    // reverse.
    if (endX_ == 0 || endY_ == 0) return nullptr;
    return ScaleBy::create(duration_, 1 / endX_, 1 / endY_);
}

void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Here endX_ / endY_ hold the factors.
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    // At t = 1 this lands on start times factor: from 2 with a factor of 1.5 the delta is 1 and
    // the end 3.
    deltaX_ = startX_ * endX_ - startX_;
    deltaY_ = startY_ * endY_ - startY_;
}

}  // namespace tp

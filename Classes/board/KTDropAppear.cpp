#include "Classes/board/KTDropAppear.h"

#include "Classes/board/KTDropTime.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

KTDropAppear* KTDropAppear::create(bool entering, float startSpeed) {
    auto* action = new KTDropAppear;
    return tp::createWith(action, action->initWithSpeed(entering, startSpeed));
}

bool KTDropAppear::initWithSpeed(bool entering, float startSpeed) {
    entering_ = entering;
    startSpeed_ = startSpeed;
    return ActionInterval::initWithDuration(getDropTimeOfHeight(startSpeed, kDropCellHeight));
}

KTDropAppear* KTDropAppear::clone() const { return create(entering_, startSpeed_); }

void KTDropAppear::startWithTarget(tp::Node* target) {
    ActionInterval::startWithTarget(target);
    sprite_ = dynamic_cast<tp::Sprite*>(target);
    if (target && !sprite_) {
        tp::logError("KTDropAppear: target is not a sprite; its picture cannot slide");
    }
}

void KTDropAppear::update(float t) {
    // The target's picture, found once at the start: this runs every frame of every entering piece.
    tp::Sprite* sprite = target_ ? sprite_ : nullptr;
    if (!sprite) return;
    // The last step lands exactly on the cell, free of rounding in the fall law.
    const float fallen = t >= 1 ? kDropCellHeight : dropDistanceAfter(startSpeed_, t * duration_);
    const float top = entering_ ? kDropCellHeight - fallen : -fallen;
    sprite->setTextureRect(tp::Rect(0, top, kDropPieceWidth, kDropCellHeight));
}

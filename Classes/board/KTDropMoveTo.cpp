/*
 * Drops a node straight down at growing speed: each step turns elapsed time into distance fallen
 * and subtracts it from the starting height.
 */
#include "Classes/board/KTDropMoveTo.h"

#include "Classes/board/KTDropTime.h"
#include "engine/scene/Node.h"

KTDropMoveTo* KTDropMoveTo::create(float duration, float startSpeed, const tp::Vec2& from, const tp::Vec2& to) {
    auto* action = new KTDropMoveTo;
    return tp::createWith(action, action->initWithDuration(duration, startSpeed, from, to));
}

bool KTDropMoveTo::initWithDuration(float duration, float startSpeed, const tp::Vec2& from, const tp::Vec2& to) {
    from_ = from;
    to_ = to;
    startSpeed_ = startSpeed;
    return ActionInterval::initWithDuration(duration);
}

KTDropMoveTo* KTDropMoveTo::clone() const { return create(duration_, startSpeed_, from_, to_); }

void KTDropMoveTo::update(float t) {
    if (!target_) return;
    // The progress t is scaled back to seconds first. From rest over 0.2 s, t = 0.5 gives 500 *
    // 0.1 * 0.1 = 5 points.
    const float fallen = dropDistanceAfter(startSpeed_, t * duration_);
    target_->setPosition(from_.x, from_.y - fallen);
}

// KTDropMoveTo: moves a node straight down along the fall law. The position at
// elapsed time tau is (start.x, start.y - (v tau + 500 tau^2)); with a duration
// of getDropTimeOfHeight(v, |start.y - end.y|) the node lands on the end point
// on the action's last step. The end point itself is only kept for copies.
//
// The landing hop that closes a fall is create(0.2, -100, p, p): up 5 points
// by 0.1 s, back on p at 0.2 s, never below p.
#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

class KTDropMoveTo : public tp::ActionInterval {
public:
    // duration in seconds, startSpeed in points/s downwards, points in design points.
    static KTDropMoveTo* create(float duration, float startSpeed, const tp::Vec2& from, const tp::Vec2& to);
    bool initWithDuration(float duration, float startSpeed, const tp::Vec2& from, const tp::Vec2& to);

    KTDropMoveTo* clone() const override;
    ~KTDropMoveTo() override = default;
    void update(float t) override;

    float getStartSpeed() const { return startSpeed_; }
    const tp::Vec2& getStartPoint() const { return from_; }
    const tp::Vec2& getEndPoint() const { return to_; }

protected:
    KTDropMoveTo() = default;

private:
    tp::Vec2 from_;
    tp::Vec2 to_;
    float startSpeed_ = 0;
};

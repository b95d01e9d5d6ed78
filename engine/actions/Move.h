// MoveBy and MoveTo: straight moves of a node's position (design points).
#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

namespace tp {

// Moves by `delta` from wherever the node stands when the action starts.
class MoveBy : public ActionInterval {
public:
    // duration in seconds, delta in points.
    static MoveBy* create(float duration, Vec2 delta);
    bool initWithDuration(float duration, Vec2 delta);
    MoveBy* clone() const override;
    ActionInterval* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 delta_;
    Vec2 start_;
};

// Moves to `position`; the distance is measured when the action starts.
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, Vec2 position);
    bool initWithDuration(float duration, Vec2 position);
    MoveTo* clone() const override;
    // An absolute move has no backward form.
    ActionInterval* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

private:
    Vec2 end_;
};

}  // namespace tp

// BezierBy and BezierTo: moves along a cubic Bézier curve from the node's
// position at start, through the pull of two control points, to an end point.
#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

namespace tp {

struct BezierConfig {
    Vec2 control1;
    Vec2 control2;
    Vec2 end;
};

// The points are offsets from the position at start.
class BezierBy : public ActionInterval {
public:
    // duration in seconds.
    static BezierBy* create(float duration, const BezierConfig& config);
    bool initWithDuration(float duration, const BezierConfig& config);
    BezierBy* clone() const override;
    // The same curve run from its end back to its start.
    ActionInterval* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    BezierConfig config_;  // as given
    BezierConfig path_;    // offsets from start_ in use this run
    Vec2 start_;
};

// The points are absolute positions in the parent's space.
class BezierTo : public BezierBy {
public:
    static BezierTo* create(float duration, const BezierConfig& config);
    BezierTo* clone() const override;
    ActionInterval* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
};

}  // namespace tp

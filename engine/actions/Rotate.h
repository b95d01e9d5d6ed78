// RotateTo and RotateBy: the node's rotation in degrees, clockwise on screen.
#pragma once

#include "engine/actions/Action.h"

namespace tp {

// Turns to `degrees` the short way round (never more than 180°).
class RotateTo : public ActionInterval {
public:
    // duration in seconds.
    static RotateTo* create(float duration, float degrees);
    bool initWithDuration(float duration, float degrees);
    RotateTo* clone() const override;
    ActionInterval* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float angle_ = 0;  // the end angle (RotateTo) or the turn (RotateBy)
    float start_ = 0;
    float delta_ = 0;
};

// Turns by `degrees` from the node's rotation at start.
class RotateBy : public RotateTo {
public:
    static RotateBy* create(float duration, float degrees);
    RotateBy* clone() const override;
    ActionInterval* reverse() const override;
    void startWithTarget(Node* target) override;
};

}  // namespace tp

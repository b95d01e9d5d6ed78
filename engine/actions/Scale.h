// ScaleTo and ScaleBy: the node's x and y scale over time.
#pragma once

#include "engine/actions/Action.h"

namespace tp {

// Scales from the node's scale at start to (sx, sy).
class ScaleTo : public ActionInterval {
public:
    // duration in seconds.
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float sx, float sy);
    bool initWithDuration(float duration, float sx, float sy);
    ScaleTo* clone() const override;
    ActionInterval* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float endX_ = 1, endY_ = 1;
    float startX_ = 1, startY_ = 1;
    float deltaX_ = 0, deltaY_ = 0;
};

// Multiplies the node's scale at start by (sx, sy).
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float sx, float sy);
    ScaleBy* clone() const override;
    // Scaling by 0 cannot be undone: then null.
    ActionInterval* reverse() const override;
    void startWithTarget(Node* target) override;
};

}  // namespace tp

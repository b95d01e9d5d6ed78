// TintTo: the node's own colour over time, channel by channel.
#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Color.h"

namespace tp {

class TintTo : public ActionInterval {
public:
    // duration in seconds.
    static TintTo* create(float duration, Color3B color);
    bool initWithDuration(float duration, Color3B color);
    TintTo* clone() const override;
    ActionInterval* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Color3B to_;
    Color3B from_;
};

}  // namespace tp

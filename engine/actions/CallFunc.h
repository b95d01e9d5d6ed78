// CallFunc: calls a function once, when the action runs (or its turn in a
// Sequence comes).
#pragma once

#include <functional>

#include "engine/actions/Action.h"

namespace tp {

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    // The function gets the node the action runs on.
    static CallFunc* create(std::function<void(Node*)> function);
    CallFunc* clone() const override;
    // Calling is the same either way round.
    CallFunc* reverse() const override;
    void update(float t) override;

private:
    std::function<void()> plain_;
    std::function<void(Node*)> withNode_;
};

}  // namespace tp

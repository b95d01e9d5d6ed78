// RepeatForever: runs an interval action round after round, never done.
// Like Repeat it carries the time left over at the end of one round into the
// next, so a loop keeps its period however the frames fall.
#pragma once

#include "engine/actions/Action.h"

namespace tp {

// Stop it by tag or with the node's actions.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;
    bool initWithAction(ActionInterval* action);
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;

    ActionInterval* getInnerAction() const { return inner_; }

private:
    ActionInterval* inner_ = nullptr;  // retained
    bool innerRunning_ = false;
};

}  // namespace tp

// Repeat (n times) and RepeatForever.
//
// Both carry the time left over at the end of one round into the next, so a
// loop keeps its period however the frames fall; a round that one frame jumps
// over entirely still gets its update(1) (its calls fire).
#pragma once

#include "engine/actions/Action.h"

namespace tp {

class Repeat : public ActionInterval {
public:
    // times = 0 does nothing and is done at once.
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;
    bool initWithAction(FiniteTimeAction* action, unsigned times);
    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    FiniteTimeAction* getInnerAction() const { return inner_; }
    unsigned getTimes() const { return times_; }

private:
    FiniteTimeAction* inner_ = nullptr;  // retained
    unsigned times_ = 0;
    unsigned finished_ = 0;              // rounds completed since start
    bool innerRunning_ = false;
};

// Never done; stop it by tag or with the node's actions.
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

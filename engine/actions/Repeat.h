// Repeat: runs an action n times.
//
// It carries the time left over at the end of one round into the next, so a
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

}  // namespace tp

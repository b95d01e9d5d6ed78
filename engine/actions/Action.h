// Action: something that changes a node over time.
//
// The ActionManager steps every running action once a frame with the frame's
// dt. An interval action maps elapsed / duration to t in [0, 1] and calls
// update(t); the first step always runs update with the time so far, so an
// action of duration 0 completes on its first frame.
#pragma once

#include "engine/base/Ref.h"

namespace tp {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // A new action with the same parameters, not started (autoreleased).
    virtual Action* clone() const = 0;
    virtual bool isDone() const { return true; }
    virtual void startWithTarget(Node* target);
    // Called when the action is removed, finished or not.
    virtual void stop();
    // dt in seconds since the last step.
    virtual void step(float dt) {}
    // t in [0, 1] (easing may leave that range for a moment).
    virtual void update(float t) {}

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

protected:
    Action() = default;
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = kInvalidTag;
};

// An action that knows its duration in seconds.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float seconds) { duration_ = seconds; }
    FiniteTimeAction* clone() const override = 0;

protected:
    float duration_ = 0;
};

// Base for every timed action, including the game's own custom ones: derive,
// implement update(t) (and startWithTarget for starting values) and clone.
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float seconds);
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    float getElapsed() const { return elapsed_; }
    ActionInterval* clone() const override = 0;

protected:
    float elapsed_ = 0;
    bool firstTick_ = true;
};

// Done in one step.
class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return true; }
    void step(float dt) override { update(1); }
    ActionInstant* clone() const override = 0;
};

}  // namespace tp

// Action: something that changes a node over time.
//
// The ActionManager steps every running action once a frame with the frame's
// dt. An interval action maps elapsed / duration to t in [0, 1] and calls
// update(t). The first step already counts its frame's dt, so an action of
// duration d ends on the frame where the summed dt reaches d (a 2 s fade at
// 1/60 s ends on frame 120) and an action of duration 0 on its first frame.
#pragma once

#include <cstddef>

#include "engine/actions/detail/Timing.h"
#include "engine/base/RecycledMemory.h"
#include "engine/base/Ref.h"

namespace tp {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // Made and dropped by the thousand in a turn: the memory is recycled (RecycledMemory.h).
    static void* operator new(std::size_t size) { return takeRecycledBlock(size); }
    static void operator delete(void* block, std::size_t size) { giveRecycledBlock(block, size); }

    // A new action with the same parameters, not started (autoreleased).
    virtual Action* clone() const = 0;
    virtual bool isDone() const { return true; }
    virtual void startWithTarget(Node* target);
    // Called when the action is removed, finished or not. Clears the target,
    // which is how a container sees that a child's call stopped it.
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
    void setDuration(float seconds) {
        duration_ = seconds;
        doneAt_ = detail::reachedFrom(seconds);
    }
    FiniteTimeAction* clone() const override = 0;
    // The action played backwards (autoreleased), or null where that means nothing
    // (an absolute MoveTo, RemoveSelf).
    virtual FiniteTimeAction* reverse() const { return nullptr; }

protected:
    float duration_ = 0;  // written only through setDuration, which keeps doneAt_
    // The elapsed time that counts as having reached duration_: every step of every
    // running action asks, so it is worked out once per duration.
    float doneAt_ = detail::reachedFrom(0);
};

// Base for every timed action, including the game's own custom ones: derive,
// implement update(t) (and startWithTarget for starting values) and clone.
class ActionInterval : public FiniteTimeAction {
public:
    // A negative duration counts as 0.
    bool initWithDuration(float seconds);
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    // Seconds since start, including this frame's dt.
    float getElapsed() const { return elapsed_; }
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override { return nullptr; }

protected:
    float elapsed_ = 0;
};

// Done in one step.
class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return true; }
    void step(float dt) override { update(1); }
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override { return nullptr; }
};

}  // namespace tp

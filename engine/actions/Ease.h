// Easing: wrappers that run an interval action with its time reshaped.
//
// ActionEase holds the inner action and maps t through ease(t); the family
// lives in this one file because each member is a single formula:
//   EaseIn      t^rate                         EaseSineIn     1 − cos(t·π/2)
//   EaseOut     t^(1/rate)                     EaseSineOut    sin(t·π/2)
//   EaseInOut   ½(2t)^rate, then mirrored      EaseSineInOut  ½(1 − cos(t·π))
//   EaseBackIn / EaseBackOut: overshoot by 1.70158 before / after (t leaves [0, 1]).
// So EaseInOut(rate 2) gives 0.125 at t = 0.25 and 0.5 at t = 0.5.
#pragma once

#include "engine/actions/Action.h"

namespace tp {

class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    bool initWithAction(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_; }

protected:
    virtual float ease(float t) const = 0;
    ActionInterval* inner_ = nullptr;  // retained
};

// The rate families; a rate of 1 is linear.
class EaseRateAction : public ActionEase {
public:
    bool initWithAction(ActionInterval* action, float rate);
    float getRate() const { return rate_; }

protected:
    float rate_ = 1;
};

class EaseIn : public EaseRateAction {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    EaseIn* clone() const override;
    // The inner action reversed, eased out at the same rate.
    ActionInterval* reverse() const override;

protected:
    float ease(float t) const override;
};

class EaseOut : public EaseRateAction {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    EaseOut* clone() const override;
    ActionInterval* reverse() const override;

protected:
    float ease(float t) const override;
};

class EaseInOut : public EaseRateAction {
public:
    static EaseInOut* create(ActionInterval* action, float rate);
    EaseInOut* clone() const override;
    ActionInterval* reverse() const override;

protected:
    float ease(float t) const override;
};

class EaseSineIn : public ActionEase {
public:
    static EaseSineIn* create(ActionInterval* action);
    EaseSineIn* clone() const override;
    ActionInterval* reverse() const override;

protected:
    float ease(float t) const override;
};

class EaseSineOut : public ActionEase {
public:
    static EaseSineOut* create(ActionInterval* action);
    EaseSineOut* clone() const override;
    ActionInterval* reverse() const override;

protected:
    float ease(float t) const override;
};

class EaseSineInOut : public ActionEase {
public:
    static EaseSineInOut* create(ActionInterval* action);
    EaseSineInOut* clone() const override;
    ActionInterval* reverse() const override;

protected:
    float ease(float t) const override;
};

class EaseBackIn : public ActionEase {
public:
    static EaseBackIn* create(ActionInterval* action);
    EaseBackIn* clone() const override;
    ActionInterval* reverse() const override;

protected:
    float ease(float t) const override;
};

class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* action);
    EaseBackOut* clone() const override;
    ActionInterval* reverse() const override;

protected:
    float ease(float t) const override;
};

}  // namespace tp

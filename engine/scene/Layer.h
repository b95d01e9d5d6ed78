// Layer: a node that covers the design area and can take touches and the back key.
//
// Its origin, not its anchor, sits at its position; its content size is the
// design size. Touch and key registration follow the layer's life: made on
// enter, dropped on exit, so a layer that is not on screen hears nothing.
// Defaults: touch off, all-at-once mode, priority 0, swallowing (one-by-one mode only), keypad off.
#pragma once

#include <vector>

#include "engine/input/AllTouchesDelegate.h"
#include "engine/input/KeyDelegate.h"
#include "engine/input/TargetedTouchDelegate.h"
#include "engine/scene/Node.h"

namespace tp {

class KeyDispatcher;
class Touch;
class TouchDispatcher;

enum class TouchMode {
    AllAtOnce,  // onTouchesBegan... with every touch of an event (multi-touch)
    OneByOne,   // onTouchBegan... per touch; claiming in began gets the rest
};

class Layer : public Node, public TargetedTouchDelegate, public AllTouchesDelegate, public KeyDelegate {
public:
    static Layer* create();
    ~Layer() override;
    bool init() override;

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setTouchMode(TouchMode mode);
    TouchMode getTouchMode() const { return touchMode_; }
    // Lower numbers are offered touches first.
    void setTouchPriority(int priority);
    int getTouchPriority() const { return touchPriority_; }
    void setSwallowsTouches(bool swallows);
    bool isSwallowsTouches() const { return swallowsTouches_; }

    // Registers with the dispatcher by mode, priority and swallowing; a subclass
    // may register otherwise (it is unregistered from both kinds on exit).
    virtual void registerWithTouchDispatcher();

    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return keypadEnabled_; }

    // One-by-one mode; return true to claim the touch.
    bool onTouchBegan(Touch* touch) override { return false; }
    void onTouchMoved(Touch* touch) override {}
    void onTouchEnded(Touch* touch) override {}
    void onTouchCancelled(Touch* touch) override {}
    // All-at-once mode.
    void onTouchesBegan(const std::vector<Touch*>& touches) override {}
    void onTouchesMoved(const std::vector<Touch*>& touches) override {}
    void onTouchesEnded(const std::vector<Touch*>& touches) override {}
    void onTouchesCancelled(const std::vector<Touch*>& touches) override {}

    void keyBackClicked() override {}

    void onEnter() override;
    void onExit() override;

protected:
    Layer() { setKind(Kind::Layer); }
    static TouchDispatcher* touchDispatcher();

private:
    static KeyDispatcher* keyDispatcher();
    void unregisterTouches();
    // Re-registers after a change of mode, priority or swallowing while on screen.
    void refreshTouchRegistration();

    bool touchEnabled_ = false;
    TouchMode touchMode_ = TouchMode::AllAtOnce;
    int touchPriority_ = 0;
    bool swallowsTouches_ = true;
    bool keypadEnabled_ = false;
    bool touchRegistered_ = false;
    bool keyRegistered_ = false;
};

}  // namespace tp

// Widget: a node of a UI layout that can take touches.
//
// A widget takes a touch that begins inside its content rectangle while it
// is visible, touch enabled and enabled (its ancestors' visibility is the
// UILayer's business). A press plays "sfx/button_down.mp3" and a release
// inside "sfx/button_release.mp3" while PressSound is on. Lifting the finger
// outside the widget is reported as a cancel: only a release inside counts.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/Node.h"

namespace tp {

class Touch;

enum class TouchEventType { Began, Moved, Ended, Canceled };

// Where a picture name is looked up: a file under Resources, or a frame of a loaded sheet.
enum class TextureSource { File, Frame };

class Widget : public Node {
public:
    using TouchListener = std::function<void(Widget* sender, TouchEventType type)>;
    using Callback = std::function<void(Widget* sender)>;

    static constexpr const char* kPressSound = "sfx/button_down.mp3";
    static constexpr const char* kReleaseSound = "sfx/button_release.mp3";

    static Widget* create();
    bool init() override;

    // --- touch -----------------------------------------------------------
    void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    bool isTouchEnabled() const { return touchEnabled_; }
    // A disabled widget takes no touches and shows its disabled look.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // Bright off shows the disabled look and still takes touches.
    void setBright(bool bright);
    bool isBright() const { return bright_; }
    // The finger is down on the widget and inside it.
    bool isHighlighted() const { return highlighted_; }

    // One listener for every phase; a second call replaces the first.
    void addTouchEventListener(TouchListener listener) { listener_ = std::move(listener); }
    // Shorthands: called on Began, and on Ended (a release inside).
    void setPressCallback(Callback callback) { onPress_ = std::move(callback); }
    void setReleaseCallback(Callback callback) { onRelease_ = std::move(callback); }

    // The world point (design points) lies in the content rectangle.
    virtual bool hitTest(Vec2 worldPoint) const;
    // Visible, touch enabled and enabled.
    bool canTakeTouch() const { return visible_ && touchEnabled_ && enabled_; }

    // The UILayer's entry points: began answers whether the widget takes the touch.
    bool touchBegan(Touch* touch);
    void touchMoved(Touch* touch);
    void touchEnded(Touch* touch);
    void touchCancelled(Touch* touch);


protected:
    Widget() { setKind(Kind::Widget); }
    // The picture to show changed: pressed, bright or enabled.
    virtual void refreshLook() {}
    // A touch that began here was lifted inside (check boxes toggle here).
    virtual void releasedInside() {}

private:
    void setHighlighted(bool on);
    void notify(TouchEventType type);

    bool touchEnabled_ = false;
    bool enabled_ = true;
    bool bright_ = true;
    bool highlighted_ = false;
    TouchListener listener_;
    Callback onPress_, onRelease_;
};

}  // namespace tp

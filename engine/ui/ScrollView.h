// ScrollView: a window of a fixed size onto larger content that a finger drags.
//
// The view's origin is the lower-left corner of its viewport (it is a layer);
// its content lives in a container node whose position is the content offset
// (design points, y up). Children added to the view go into the container.
// Offsets range from (view - content) to 0 on each axis; content smaller than
// the view stays at the view's top-left. What lies outside the viewport is
// not drawn. Touches: single, at the layer's priority, swallowed when taken.
//
// Motion, at 60 frames a second (speeds in points per second):
//   drag      the content follows the finger; past a bound it follows at half
//             the rate (without bouncing it stops at the bound)
//   release   the speed of the last frame's drag carries on, shrinking to 0.95
//             of itself each frame; it stops below 20 points/s
//   bounds    a release or fling that ends outside the bounds glides back to
//             the nearest bound in 0.2 s, easing out
//   a touch on moving content stops it where it is
#pragma once

#include "engine/scene/Layer.h"

namespace tp {

class ScrollViewDelegate;

enum class ScrollDirection { Horizontal, Vertical, Both };

class ScrollView : public Layer {
public:
    static constexpr float kDecayPerFrame = 0.95f;
    static constexpr float kStopSpeed = 20;        // points per second
    static constexpr float kMaxSpeed = 6000;       // points per second, per axis
    static constexpr float kBounceSeconds = 0.2f;

    // `container` (optional) becomes the content; a plain node otherwise.
    static ScrollView* create(Size viewSize, Node* container = nullptr);
    ~ScrollView() override;
    bool initWithViewSize(Size viewSize, Node* container);

    // The viewport, in points; also the view's own content size.
    void setViewSize(Size size);
    Size getViewSize() const { return getContentSize(); }
    Node* getContainer() const { return container_; }
    // The size of what scrolls (the container's content size).
    void setContainerSize(Size size);
    Size getContainerSize() const;

    // Offsets set from code are taken as they are, even outside the bounds.
    void setContentOffset(Vec2 offset, bool animated = false);
    // Glides there over `seconds`, easing out.
    void setContentOffsetInDuration(Vec2 offset, float seconds);
    Vec2 getContentOffset() const;
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;

    void setDirection(ScrollDirection direction) { direction_ = direction; }
    ScrollDirection getDirection() const { return direction_; }
    // Off: drags stop at the bounds and nothing glides back.
    void setBounceable(bool bounceable) { bounceable_ = bounceable; }
    bool isBounceable() const { return bounceable_; }
    void setClippingToBounds(bool clipping) { clipping_ = clipping; }
    bool isClippingToBounds() const { return clipping_; }
    // Not owned; null for none.
    void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }
    ScrollViewDelegate* getDelegate() const { return delegate_; }

    bool isDragging() const { return dragging_; }
    // Carried by inertia or gliding to an offset.
    bool isMoving() const { return inertia_ || gliding_; }
    // Points per second of the content now (the drag's or the inertia's).
    Vec2 getVelocity() const { return velocity_; }

    // Content goes into the container.
    void addChild(Node* child) override;
    void addChild(Node* child, int zOrder) override;
    void addChild(Node* child, int zOrder, int tag) override;

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void visit(DrawList& list, const AffineTransform& parentTransform, uint8_t parentOpacity,
               Color3B parentColor) override;

protected:
    ScrollView() = default;

private:
    static constexpr int kNoTouch = -1;

    void moveContentTo(Vec2 offset);
    Vec2 clampToBounds(Vec2 offset) const;
    bool isInsideBounds(Vec2 offset) const;
    Vec2 onAllowedAxes(Vec2 delta) const;
    bool isShownOnScreen() const;
    Rect viewportInWorld() const;
    void letGo(bool withInertia);
    void glideTo(Vec2 target, float seconds);
    void stepInertia(float dt);
    void stepGlide(float dt);

    Node* container_ = nullptr;  // child
    ScrollDirection direction_ = ScrollDirection::Both;
    bool bounceable_ = true;
    bool clipping_ = true;
    ScrollViewDelegate* delegate_ = nullptr;

    int touchId_ = kNoTouch;
    bool dragging_ = false;
    Vec2 pendingDrag_;      // moved since the last frame
    Vec2 velocity_;
    float lastDt_ = 1.0f / 60;
    bool inertia_ = false;
    bool gliding_ = false;
    Vec2 glideFrom_, glideTo_;
    float glideTime_ = 0, glideDuration_ = 0;
};

}  // namespace tp

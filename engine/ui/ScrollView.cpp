// ScrollView: construction, offsets and bounds, touches, the per-frame motion, drawing.
#include "engine/ui/ScrollView.h"

#include <cmath>

#include "engine/input/Touch.h"
#include "engine/render/DrawList.h"
#include "engine/ui/ScrollViewDelegate.h"
#include "engine/ui/detail/ClipGeometry.h"

namespace tp {

namespace {

float clampSpeed(float v) {
    return v > ScrollView::kMaxSpeed ? ScrollView::kMaxSpeed : v < -ScrollView::kMaxSpeed ? -ScrollView::kMaxSpeed : v;
}

float clampTo(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

// --- construction --------------------------------------------------------------

ScrollView* ScrollView::create(Size viewSize, Node* container) {
    auto* view = new ScrollView;
    return createWith(view, view->initWithViewSize(viewSize, container));
}

ScrollView::~ScrollView() = default;

bool ScrollView::initWithViewSize(Size viewSize, Node* container) {
    if (!Layer::init()) return false;
    container_ = container ? container : Node::create();
    if (!container_) return false;
    // With the anchor ignored, the container's position is its lower-left corner, which lets
    // position serve directly as the content offset.
    container_->setIgnoreAnchorPointForPosition(true);
    container_->setPosition(Vec2(0, 0));
    Layer::addChild(container_, 0);  // qualified: the overrides below would add it to itself
    setViewSize(viewSize);
    setTouchMode(TouchMode::OneByOne);
    setTouchEnabled(true);
    return true;
}

void ScrollView::setViewSize(Size size) { setContentSize(size); }

void ScrollView::setContainerSize(Size size) { container_->setContentSize(size); }

Size ScrollView::getContainerSize() const { return container_->getContentSize(); }

void ScrollView::addChild(Node* child) { container_->addChild(child); }

void ScrollView::addChild(Node* child, int zOrder) { container_->addChild(child, zOrder); }

void ScrollView::addChild(Node* child, int zOrder, int tag) { container_->addChild(child, zOrder, tag); }

// --- offsets and bounds -------------------------------------------------------------

Vec2 ScrollView::getContentOffset() const { return container_->getPosition(); }

// The upper end of the offset range. Content 300 high in a view 480 high gives y = 180.
Vec2 ScrollView::maxContainerOffset() const {
    const Size view = getViewSize(), content = getContainerSize();
    // Short content keeps its top at the viewport's top.
    return Vec2(0, content.height < view.height ? view.height - content.height : 0);
}

// The lower end of the range. Content 1000 high in a view 480 high gives y = -520, which brings
// its top into view. Content 300 high gives 180, equal to the maximum, so a short axis has a
// single resting place.
Vec2 ScrollView::minContainerOffset() const {
    const Size view = getViewSize(), content = getContainerSize();
    return Vec2(content.width > view.width ? view.width - content.width : 0, view.height - content.height);
}

Vec2 ScrollView::clampToBounds(Vec2 offset) const {
    const Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    return Vec2(clampTo(offset.x, lo.x, hi.x), clampTo(offset.y, lo.y, hi.y));
}

// clampTo hands back an inside value unchanged, so comparing needs no tolerance.
bool ScrollView::isInsideBounds(Vec2 offset) const { return clampToBounds(offset) == offset; }

Vec2 ScrollView::onAllowedAxes(Vec2 delta) const {
    if (direction_ == ScrollDirection::Vertical) delta.x = 0;
    if (direction_ == ScrollDirection::Horizontal) delta.y = 0;
    return delta;
}

// Drags, inertia, glides and offsets set from code all pass through here. An unchanged offset
// returns early, so the delegate hears only of real moves, and it is called once the new position
// is in place.
void ScrollView::moveContentTo(Vec2 offset) {
    if (offset == container_->getPosition()) return;
    container_->setPosition(offset);
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

void ScrollView::setContentOffset(Vec2 offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, 0.15f);
        return;
    }
    // Motion left running would carry the content off this offset at the next update.
    inertia_ = gliding_ = false;
    velocity_ = Vec2();
    moveContentTo(offset);
}

void ScrollView::setContentOffsetInDuration(Vec2 offset, float seconds) {
    inertia_ = false;
    velocity_ = Vec2();
    if (seconds <= 0) {
        gliding_ = false;
        moveContentTo(offset);
        return;
    }
    glideTo(offset, seconds);
}

// Only records the glide; update moves the content through stepGlide. A new glide replaces a
// running one and starts from where the content is now.
void ScrollView::glideTo(Vec2 target, float seconds) {
    gliding_ = true;
    glideFrom_ = getContentOffset();
    glideTo_ = target;
    glideTime_ = 0;
    glideDuration_ = seconds;
}

// --- touches --------------------------------------------------------------------------

bool ScrollView::isShownOnScreen() const {
    if (!isRunning()) return false;
    // A hidden ancestor hides this view as well, so the walk goes up to the root.
    for (const Node* node = this; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

Rect ScrollView::viewportInWorld() const {
    const Size view = getViewSize();
    return nodeToWorldTransform().applyToRect(Rect(0, 0, view.width, view.height));
}

bool ScrollView::onTouchBegan(Touch* touch) {
    // One finger at a time: while touchId_ is set, other touches are refused.
    if (touchId_ != kNoTouch || !isShownOnScreen()) return false;
    if (!viewportInWorld().containsPoint(touch->getLocation())) return false;
    touchId_ = touch->getId();
    // A finger on moving content holds it where it is.
    inertia_ = gliding_ = false;
    velocity_ = Vec2();
    pendingDrag_ = Vec2();
    // A touch counts as a drag only once it moves, so a plain tap starts no inertia.
    dragging_ = false;
    return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
    if (touch->getId() != touchId_) return;
    // Finger motion in the view's own points (the view may be scaled).
    const Vec2 delta = onAllowedAxes(convertToNodeSpace(touch->getLocation()) -
                                     convertToNodeSpace(touch->getPreviousLocation()));
    // The locked axis is already zeroed, so a sideways move in a vertical view does not count as a
    // drag.
    if (delta == Vec2()) return;
    dragging_ = true;
    const Vec2 offset = getContentOffset();
    Vec2 next;
    if (bounceable_) {
        // Past a bound the content follows at half the rate, to show the edge:
        // work where the finger would have the content, then halve what lies past.
        const Vec2 held = clampToBounds(offset);
        // Doubling the overshoot undoes the earlier halving. With a bound at 0 and the content 20
        // past it, the finger stands at 40; a further 10 makes 50, halved again to 25. Without
        // this the overshoot would be halved anew at every move.
        const Vec2 finger = held + (offset - held) * 2 + delta;
        const Vec2 inside = clampToBounds(finger);
        next = inside + (finger - inside) * 0.5f;
    } else {
        next = clampToBounds(offset + delta);
    }
    // Adds the finger's motion, not the content's, so the speed is not halved past a bound.
    pendingDrag_ += delta;
    moveContentTo(next);
}

void ScrollView::onTouchEnded(Touch* touch) {
    if (touch->getId() != touchId_) return;
    letGo(true);
}

void ScrollView::onTouchCancelled(Touch* touch) {
    if (touch->getId() != touchId_) return;
    letGo(false);
}

// Ends the touch and picks what follows: a glide back from outside the bounds, inertia after a
// fast enough drag, or rest. With lastDt_ at 1/60, a pending move of 10 points means 600 points
// per second.
void ScrollView::letGo(bool withInertia) {
    // A move since the last frame is the freshest speed; else the last frame's.
    if (pendingDrag_ != Vec2()) velocity_ = pendingDrag_ / lastDt_;
    velocity_ = Vec2(clampSpeed(velocity_.x), clampSpeed(velocity_.y));
    pendingDrag_ = Vec2();
    touchId_ = kNoTouch;
    const bool dragged = dragging_;
    dragging_ = false;
    if (!isInsideBounds(getContentOffset())) {
        velocity_ = Vec2();
        // Without bouncing the content stays put, since an offset set from code may lie outside
        // the bounds.
        if (bounceable_) glideTo(clampToBounds(getContentOffset()), kBounceSeconds);
        return;
    }
    // A cancelled touch, a tap or a drag below kStopSpeed ends at rest.
    inertia_ = withInertia && dragged && velocity_.length() >= kStopSpeed;
    if (!inertia_) velocity_ = Vec2();
}

void ScrollView::onExit() {
    // The dispatcher forgets this view on exit: its touch would never end.
    touchId_ = kNoTouch;
    dragging_ = false;
    pendingDrag_ = Vec2();
    // The inertia and glide flags are left set, so a motion interrupted here goes on once onEnter
    // schedules updates again.
    unscheduleUpdate();
    Layer::onExit();
}

void ScrollView::onEnter() {
    Layer::onEnter();
    scheduleUpdate();
}

// --- motion ------------------------------------------------------------------------------

void ScrollView::update(float dt) {
    // The drag speed divides by dt, and letGo divides by lastDt_, so neither may be zero.
    if (dt <= 0) return;
    lastDt_ = dt;
    if (dragging_) {
        // Replaces the speed instead of averaging it: a finger that rests for a whole frame has
        // speed 0, and lifting it then starts no inertia.
        velocity_ = pendingDrag_ / dt;
        pendingDrag_ = Vec2();
    } else if (inertia_) {
        stepInertia(dt);
    } else if (gliding_) {
        stepGlide(dt);
    }
}

void ScrollView::stepInertia(float dt) {
    const Vec2 next = getContentOffset() + velocity_ * dt;
    // The exponent fits the decay to the frame's length: 1/60 s keeps 0.95 of the speed, 1/30 s
    // keeps 0.95 * 0.95 = 0.9025. The step above still uses the speed from before the decay.
    velocity_ = velocity_ * std::pow(kDecayPerFrame, dt * 60);
    if (!isInsideBounds(next)) {
        inertia_ = false;
        velocity_ = Vec2();
        if (bounceable_) {
            // The content overshoots by this one step, and the glide starts from there.
            moveContentTo(next);
            glideTo(clampToBounds(next), kBounceSeconds);
        } else {
            moveContentTo(clampToBounds(next));
        }
        return;
    }
    moveContentTo(next);
    if (velocity_.length() < kStopSpeed) {
        inertia_ = false;
        velocity_ = Vec2();
    }
}

void ScrollView::stepGlide(float dt) {
    glideTime_ += dt;
    // Sets the target itself at the end, so a late frame cannot overshoot and rounding leaves no
    // gap.
    if (glideTime_ >= glideDuration_) {
        gliding_ = false;
        moveContentTo(glideTo_);
        return;
    }
    // Halfway through the time, eased is 1 - 0.5 * 0.5 = 0.75, so a glide from 0 to 100 stands at
    // 75.
    const float t = glideTime_ / glideDuration_;
    const float eased = 1 - (1 - t) * (1 - t);  // ease out: fast first, settling at the end
    moveContentTo(glideFrom_ + (glideTo_ - glideFrom_) * eased);
}

// --- drawing ---------------------------------------------------------------------------------

void ScrollView::visit(DrawList& list, const AffineTransform& parentTransform, uint8_t parentOpacity,
                       Color3B parentColor) {
    if (!clipping_) {
        Layer::visit(list, parentTransform, parentOpacity, parentColor);
        return;
    }
    if (!isVisible()) return;
    // Collects this view's drawing in a list of its own, so the clip does not touch what the
    // caller's list already holds.
    DrawList content;
    Layer::visit(content, parentTransform, parentOpacity, parentColor);
    const Size view = getViewSize();
    // parentTransform is included to bring the viewport into the same space as the collected
    // drawing.
    const Rect clip = nodeToParentTransform().then(parentTransform).applyToRect(Rect(0, 0, view.width, view.height));
    detail::appendClipped(list, content, clip);
}

}  // namespace tp

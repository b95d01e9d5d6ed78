/*
 * Turns the touches handed to a widget into highlight changes, sounds and call-backs. touchBegan
 * decides whether the touch is taken; touchMoved, touchEnded and touchCancelled do not ask again,
 * so they belong after a true answer. The enabled, bright and highlighted setters return early
 * when nothing changes, which spares needless refreshLook calls.
 */
#include "engine/ui/Widget.h"

#include "engine/audio/AudioEngine.h"
#include "engine/input/Touch.h"
#include "engine/ui/PressSound.h"

namespace tp {

namespace {

void playIfOn(const char* sound) {
    if (PressSound::isEnabled()) AudioEngine::getInstance()->playEffect(sound);
}

}  // namespace

Widget* Widget::create() {
    auto* widget = new Widget;
    return createWith(widget, widget->init());
}

bool Widget::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

void Widget::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Cleared directly, not through setHighlighted, so the single refreshLook below covers both
    // changes.
    if (!enabled) highlighted_ = false;
    refreshLook();
}

void Widget::setBright(bool bright) {
    if (bright_ == bright) return;
    bright_ = bright;
    refreshLook();
}

void Widget::setHighlighted(bool on) {
    if (highlighted_ == on) return;
    highlighted_ = on;
    refreshLook();
}

bool Widget::hitTest(Vec2 worldPoint) const {
    const Vec2 local = convertToNodeSpace(worldPoint);
    const Size size = getContentSize();
    return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
}

void Widget::notify(TouchEventType type) {
    // A call-back may remove this widget from its tree; keep it alive to the end.
    retain();
    // The listener runs before the shorthands, which are read only afterwards, so one it replaces
    // already applies to this event.
    if (listener_) listener_(this, type);
    if (type == TouchEventType::Began && onPress_) onPress_(this);
    if (type == TouchEventType::Ended && onRelease_) onRelease_(this);
    release();
}

bool Widget::touchBegan(Touch* touch) {
    if (!canTakeTouch() || !hitTest(touch->getLocation())) return false;
    setHighlighted(true);
    playIfOn(kPressSound);
    notify(TouchEventType::Began);
    return true;
}

void Widget::touchMoved(Touch* touch) {
    setHighlighted(enabled_ && hitTest(touch->getLocation()));
    notify(TouchEventType::Moved);
}

void Widget::touchEnded(Touch* touch) {
    // Disabled or hidden since the press: the release no longer counts.
    const bool inside = canTakeTouch() && hitTest(touch->getLocation());
    setHighlighted(false);
    if (!inside) {
        notify(TouchEventType::Canceled);
        return;
    }
    playIfOn(kReleaseSound);
    // notify holds the widget only while it runs; this hold also covers a releasedInside override
    // that removes the widget.
    retain();
    releasedInside();
    notify(TouchEventType::Ended);
    release();
}

void Widget::touchCancelled(Touch* touch) {
    setHighlighted(false);
    notify(TouchEventType::Canceled);
}

}  // namespace tp

/*
 * Keeps a layer's registrations with the touch and key dispatchers in step with its settings and
 * its time on screen. The enabled flags hold what the caller wants and the registered flags what
 * has been done, so the two may differ while the layer is off screen. A setter called then only
 * records its value for onEnter to apply; on screen it acts at once. onExit and the destructor
 * undo what the registered flags report.
 */
#include "engine/scene/Layer.h"

#include "engine/input/KeyDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/SceneServices.h"

namespace tp {

Layer* Layer::create() {
    auto* layer = new Layer;
    return createWith(layer, layer->init());
}

// The registered flags also spare a layer that never entered from asking for a dispatcher, which
// dereferences SceneServices::current() without a null check.
Layer::~Layer() {
    // A layer freed while still registered must not leave a dangling delegate.
    if (touchRegistered_) unregisterTouches();
    if (keyRegistered_) keyDispatcher()->removeDelegate(this);
}

bool Layer::init() {
    if (!Node::init()) return false;
    // With the anchor ignored, Node places, scales and turns the layer about its origin; the
    // anchor set next still counts in the AR conversions.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(SceneServices::currentWinSize());
    return true;
}

// A layer only registers once it is on screen, which takes a frame runner, so
// both dispatchers are there whenever a layer asks for one.
TouchDispatcher* Layer::touchDispatcher() { return SceneServices::current()->getTouchDispatcher(); }
KeyDispatcher* Layer::keyDispatcher() { return SceneServices::current()->getKeyDispatcher(); }

// --- touches -----------------------------------------------------------------

void Layer::registerWithTouchDispatcher() {
    if (touchMode_ == TouchMode::OneByOne) {
        touchDispatcher()->addTargetedDelegate(this, touchPriority_, swallowsTouches_);
    } else {
        touchDispatcher()->addAllTouchesDelegate(this, touchPriority_);
    }
}

void Layer::unregisterTouches() {
    TouchDispatcher* dispatcher = touchDispatcher();
    // Both kinds are removed because touchMode_ may already hold the new mode here, and an
    // override may have registered either way. The casts choose the overload, as a Layer is both
    // kinds of delegate.
    dispatcher->removeDelegate(static_cast<TargetedTouchDelegate*>(this));
    dispatcher->removeDelegate(static_cast<AllTouchesDelegate*>(this));
    touchRegistered_ = false;
}

void Layer::refreshTouchRegistration() {
    if (!touchRegistered_) return;
    unregisterTouches();
    registerWithTouchDispatcher();
    // unregisterTouches cleared the flag and registerWithTouchDispatcher does not set it; left
    // false, it would make onExit skip the removal.
    touchRegistered_ = true;
}

void Layer::setTouchEnabled(bool enabled) {
    if (touchEnabled_ == enabled) return;
    touchEnabled_ = enabled;
    if (!running_) return;
    if (enabled) {
        registerWithTouchDispatcher();
        touchRegistered_ = true;
    } else {
        unregisterTouches();
    }
}

void Layer::setTouchMode(TouchMode mode) {
    if (touchMode_ == mode) return;
    touchMode_ = mode;
    refreshTouchRegistration();
}

void Layer::setTouchPriority(int priority) {
    if (touchPriority_ == priority) return;
    touchPriority_ = priority;
    refreshTouchRegistration();
}

void Layer::setSwallowsTouches(bool swallows) {
    if (swallowsTouches_ == swallows) return;
    swallowsTouches_ = swallows;
    refreshTouchRegistration();
}

// --- back key ------------------------------------------------------------------

void Layer::setKeypadEnabled(bool enabled) {
    if (keypadEnabled_ == enabled) return;
    keypadEnabled_ = enabled;
    if (!running_) return;
    KeyDispatcher* keys = keyDispatcher();
    if (enabled) {
        keys->addDelegate(this);
    } else {
        keys->removeDelegate(this);
    }
    keyRegistered_ = enabled;
}

// --- life ----------------------------------------------------------------------

void Layer::onEnter() {
    // Registered before the children enter, so a child layer's back key sits above its parent's.
    if (touchEnabled_) {
        registerWithTouchDispatcher();
        touchRegistered_ = true;
    }
    if (keypadEnabled_) {
        keyDispatcher()->addDelegate(this);
        keyRegistered_ = true;
    }
    Node::onEnter();
}

void Layer::onExit() {
    if (touchRegistered_) unregisterTouches();
    if (keyRegistered_) {
        keyDispatcher()->removeDelegate(this);
        keyRegistered_ = false;
    }
    Node::onExit();
}

}  // namespace tp

#include "engine/ui/UILayer.h"

#include "engine/input/Touch.h"
#include "engine/ui/UIHelper.h"
#include "engine/ui/Widget.h"

namespace tp {

namespace {

// Front to back below `node`: children drawn over it (z >= 0) last first, then
// the node, then the children drawn under it. Hidden nodes hide their subtree.
Widget* topmostAt(Node* node, Vec2 point, bool isRoot) {
    if (!node->isVisible()) return nullptr;
    const Node::Kind kind = node->getKind();
    if (!isRoot && kind == Node::Kind::Layer) return nullptr;
    Widget* widget = kind == Node::Kind::Widget ? static_cast<Widget*>(node) : nullptr;
    node->sortAllChildren();
    const std::vector<Node*>& children = node->getChildren();
    std::size_t front = 0;
    while (front < children.size() && children[front]->getLocalZOrder() < 0) ++front;
    for (std::size_t i = children.size(); i-- > front;)
        if (Widget* hit = topmostAt(children[i], point, false)) return hit;
    if (widget && widget->canTakeTouch() && widget->hitTest(point)) return widget;
    for (std::size_t i = front; i-- > 0;)
        if (Widget* hit = topmostAt(children[i], point, false)) return hit;
    return nullptr;
}

}  // namespace

UILayer* UILayer::create() {
    auto* layer = new UILayer;
    return createWith(layer, layer->init());
}

UILayer::~UILayer() {
    // No call-backs from a dying layer: the widgets are only let go.
    for (const Claim& claim : claims_) claim.widget->release();
}

bool UILayer::init() {
    if (!Layer::init()) return false;
    setTouchMode(TouchMode::OneByOne);
    setTouchEnabled(true);
    return true;
}

void UILayer::addWidget(Widget* root) { addChild(root); }

void UILayer::addWidget(Widget* root, int zOrder) { addChild(root, zOrder); }

void UILayer::removeWidget(Widget* root) {
    if (root && root->getParent() == this) removeChild(root);
}

Widget* UILayer::getWidgetByName(const std::string& name) const {
    for (Node* child : getChildren())
        if (Widget* found = UIHelper::seekWidgetByName(child, name)) return found;
    return nullptr;
}

Widget* UILayer::widgetAt(Vec2 worldPoint) const {
    return topmostAt(const_cast<UILayer*>(this), worldPoint, true);
}

// --- touches -------------------------------------------------------------------

Widget* UILayer::findClaim(int touchId) const {
    for (const Claim& claim : claims_)
        if (claim.touchId == touchId) return claim.widget;
    return nullptr;
}

// The caller owns the reference the claim held.
Widget* UILayer::takeClaim(int touchId) {
    for (auto it = claims_.begin(); it != claims_.end(); ++it) {
        if (it->touchId != touchId) continue;
        Widget* widget = it->widget;
        claims_.erase(it);
        return widget;
    }
    return nullptr;
}

bool UILayer::onTouchBegan(Touch* touch) {
    Widget* widget = widgetAt(touch->getLocation());
    if (!widget) return false;
    // Retained first: the press call-back may remove the widget, or this layer.
    widget->retain();
    retain();
    const bool taken = widget->touchBegan(touch);
    if (taken && !findClaim(touch->getId())) {
        claims_.push_back({touch->getId(), widget});
    } else {
        widget->release();
    }
    release();
    return taken;
}

void UILayer::onTouchMoved(Touch* touch) {
    Widget* widget = findClaim(touch->getId());
    if (!widget) return;
    retain();
    widget->touchMoved(touch);
    release();
}

void UILayer::onTouchEnded(Touch* touch) {
    Widget* widget = takeClaim(touch->getId());
    if (!widget) return;
    retain();
    widget->touchEnded(touch);
    widget->release();
    release();
}

void UILayer::onTouchCancelled(Touch* touch) {
    Widget* widget = takeClaim(touch->getId());
    if (!widget) return;
    retain();
    widget->touchCancelled(touch);
    widget->release();
    release();
}

void UILayer::cancelClaims() {
    std::vector<Claim> claims;
    claims.swap(claims_);
    for (const Claim& claim : claims) {
        Touch touch(claim.touchId, Vec2(-1e9f, -1e9f));
        claim.widget->touchCancelled(&touch);
        claim.widget->release();
    }
}

void UILayer::onExit() {
    // The dispatcher forgets this layer on exit, so its widgets would never hear the end.
    cancelClaims();
    Layer::onExit();
}

}  // namespace tp

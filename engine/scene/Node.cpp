// Node: transform, tree, look, life, timers and actions, drawing.
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/scene/ActionRunner.h"
#include "engine/scene/SceneServices.h"

namespace tp {

// One counter for all nodes, taken at each insert and reorder; among siblings with equal z, the
// later number is drawn on top.
unsigned Node::nextArrival_ = 0;

Node::Node() = default;

Node::~Node() {
    // A node dies only when nothing retains it, so its actions are gone already;
    // timers do not retain their target and must be dropped here.
    if (auto* scheduler = getScheduler()) scheduler->unscheduleAllForTarget(this);
    // Each release gives back the retain made in insertChild. The parent is cleared first because
    // a child retained elsewhere lives on and would otherwise point at a destroyed node.
    for (Node* child : children_) {
        child->setParent(nullptr);
        child->release();
    }
    children_.clear();
    if (userObject_) userObject_->release();
}

Node* Node::create() {
    auto* node = new Node;
    return createWith(node, node->init());
}

bool Node::init() { return true; }

// --- transform -------------------------------------------------------------

void Node::setPosition(Vec2 position) { position_ = position; }
// These setters only store their value. The matrix is rebuilt whenever nodeToParentTransform is
// called, so there is no cached transform to invalidate.
void Node::setAnchorPoint(Vec2 anchor) { anchor_ = anchor; }
void Node::setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchor_ = ignore; }
void Node::setContentSize(Size size) { contentSize_ = size; }
void Node::setScaleX(float sx) { scaleX_ = sx; }
void Node::setScaleY(float sy) { scaleY_ = sy; }
void Node::setRotation(float degrees) { rotation_ = degrees; }

AffineTransform Node::nodeToParentTransform() const {
    // Content point p maps to: position + R * S * (p - anchorInPoints).
    // Rotation is clockwise on screen, so with y up it turns by -rotation.
    const Vec2 anchor = ignoreAnchor_ ? Vec2() : getAnchorPointInPoints();
    // At 90 degrees cs is 0 and sn is -1, so with scale 1 the content point (1, 0) turns to (0,
    // -1), a quarter turn clockwise with y up.
    const float radians = -degreesToRadians(rotation_);
    const float cs = std::cos(radians), sn = std::sin(radians);
    AffineTransform t;
    t.a = cs * scaleX_;
    t.b = sn * scaleX_;
    t.c = -sn * scaleY_;
    t.d = cs * scaleY_;
    // Chosen so that the anchor lands on the position. With position (200, 100), scale 2, no
    // rotation and the anchor at (50, 25) points, tx is 200 - 100 = 100 and ty is 100 - 50 = 50,
    // and (50, 25) maps back to (200, 100).
    t.tx = position_.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = position_.y - (t.b * anchor.x + t.d * anchor.y);
    return t;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // The node's own transform comes first and each ancestor's is applied after it, up to the
    // root. This reads the current fields, so the result does not depend on when the tree was last
    // drawn.
    for (const Node* p = parent_; p; p = p->parent_) t = t.then(p->nodeToParentTransform());
    return t;
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const { return worldToNodeTransform().apply(worldPoint); }
Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const { return nodeToWorldTransform().apply(nodePoint); }
// The AR conversions measure from the anchor point instead of the content origin, even when the
// anchor is ignored for positioning.
Vec2 Node::convertToNodeSpaceAR(Vec2 worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}
Vec2 Node::convertToWorldSpaceAR(Vec2 nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

// In the parent's coordinates and from this node's content size alone; children that reach outside
// it do not count.
Rect Node::getBoundingBox() const {
    return nodeToParentTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// --- tree --------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->zOrder_ : 0); }

void Node::addChild(Node* child, int zOrder) {
    if (!child) {
        TP_ASSERT(child);
        return;
    }
    if (child->parent_) {
        logError("Node::addChild: %s already has a parent", child->describe().c_str());
        return;
    }
    // The child is linked before it enters, so its onEnter can already reach its parent. Under a
    // parent that is not running it waits and enters with that parent.
    insertChild(child, zOrder);
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::addChild(Node* child, int zOrder, int tag) {
    // The tag is set first so that it is already there when the child's onEnter runs.
    if (child) child->setTag(tag);
    addChild(child, zOrder);
}

void Node::insertChild(Node* child, int zOrder) {
    child->retain();
    child->zOrder_ = zOrder;
    child->arrival_ = nextArrival_++;
    child->setParent(this);
    children_.push_back(child);
    // The child is only appended here. Sorting waits for the next visit, so adding many children
    // in a row costs one sort.
    reorderDirty_ = true;
    const uint8_t opacity = cascadeOpacity_ ? displayedOpacity_ : 255;
    const Color3B color = cascadeColor_ ? displayedColor_ : Color3B::white();
    // Brings the child and its whole subtree in line with the look of the new parent.
    child->refreshDisplayed(opacity, color);
}

void Node::removeChild(Node* child, bool cleanup) {
    // A node's parent is set exactly while it is in that parent's children.
    if (!child || child->parent_ != this) return;
    detachChild(child, cleanup);
}

// The exit callbacks and cleanup run while the child is still linked, so they can still reach the
// parent.
void Node::detachChild(Node* child, bool cleanup) {
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup the child keeps its timers and actions, and the resume in its next onEnter
    // sets them going again.
    if (cleanup) child->cleanup();
    // The child may have been moved while exiting; look it up again.
    auto it = std::find(children_.begin(), children_.end(), child);
    // Not finding it means a nested removal has already erased and released it; going on would
    // give up the same reference twice.
    if (it == children_.end()) return;
    children_.erase(it);
    child->setParent(nullptr);
    // This may destroy the child, so it comes last and nothing touches the child afterwards.
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    // A copy, because removeChild erases from children_ and would upset a loop running over it.
    const std::vector<Node*> children = children_;
    for (Node* child : children) removeChild(child, cleanup);
}

void Node::removeFromParent(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int zOrder) {
    if (!child || child->parent_ != this) return;
    child->zOrder_ = zOrder;
    // A fresh number moves the child above its equals even when z stays the same. With A, B and C
    // at z 0 and numbers 5, 6 and 7, reordering A to 0 gives it 8 and the order B, C, A.
    child->arrival_ = nextArrival_++;
    reorderDirty_ = true;
}

void Node::setLocalZOrder(int z) {
    if (parent_) {
        // Goes through the parent so that its list is marked for sorting. Without a parent the
        // value is just kept, and addChild uses it when no z is given.
        parent_->reorderChild(this, z);
    } else {
        zOrder_ = z;
    }
}

Node* Node::getChildByTag(int tag) const {
    // Looks at direct children only; if several share the tag, the first in the current list order
    // is returned.
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : children_)
        if (child->name_ == name) return child;
    return nullptr;
}

void Node::sortAllChildren() {
    if (!reorderDirty_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const Node* l, const Node* r) {
        return l->zOrder_ != r->zOrder_ ? l->zOrder_ < r->zOrder_ : l->arrival_ < r->arrival_;
    });
    reorderDirty_ = false;
}

// --- look --------------------------------------------------------------------

void Node::setOpacity(uint8_t opacity) {
    opacity_ = opacity;
    refreshDisplayed(parentOpacity(), parentColor());
}

void Node::setColor(Color3B color) {
    color_ = color;
    refreshDisplayed(parentOpacity(), parentColor());
}

void Node::setCascadeOpacityEnabled(bool on) {
    // The switch leaves this node's own displayed look as it was; the refresh is needed for the
    // children, whose inherited values change.
    cascadeOpacity_ = on;
    refreshDisplayed(parentOpacity(), parentColor());
}

void Node::setCascadeColorEnabled(bool on) {
    cascadeColor_ = on;
    refreshDisplayed(parentOpacity(), parentColor());
}

uint8_t Node::parentOpacity() const {
    // 255, like white for colour, is the neutral factor: multiplying by it and dividing by 255
    // leaves the node's own value unchanged.
    return parent_ && parent_->cascadeOpacity_ ? parent_->displayedOpacity_ : 255;
}

Color3B Node::parentColor() const {
    return parent_ && parent_->cascadeColor_ ? parent_->displayedColor_ : Color3B::white();
}

void Node::refreshDisplayed(uint8_t parentOpacityValue, Color3B parentColorValue) {
    // The product is computed as int, so it cannot overflow a byte, and the division rounds down:
    // 128 under a parent at 128 gives 16384 / 255 = 64.
    displayedOpacity_ = static_cast<uint8_t>(opacity_ * parentOpacityValue / 255);
    displayedColor_ = Color3B(static_cast<uint8_t>(color_.r * parentColorValue.r / 255),
                              static_cast<uint8_t>(color_.g * parentColorValue.g / 255),
                              static_cast<uint8_t>(color_.b * parentColorValue.b / 255));
    updateDisplayedLook();
    // With cascading off, the children start again from the neutral values although this node
    // still shows what it inherited.
    const uint8_t o = cascadeOpacity_ ? displayedOpacity_ : 255;
    const Color3B c = cascadeColor_ ? displayedColor_ : Color3B::white();
    for (Node* child : children_) child->refreshDisplayed(o, c);
}

// --- life --------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children enter, so a node added from a child's onEnter is entered by addChild
    // itself. It is not in the copy below and so does not enter twice.
    running_ = true;
    resume();
    const std::vector<Node*> children = children_;
    for (Node* child : children) child->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    const std::vector<Node*> children = children_;
    for (Node* child : children) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    const std::vector<Node*> children = children_;
    for (Node* child : children) child->onExitTransitionDidStart();
}

void Node::onExit() {
    pause();
    // From here on addChild no longer enters new children, and new timers start paused.
    running_ = false;
    const std::vector<Node*> children = children_;
    for (Node* child : children) child->onExit();
}

// Covers the whole subtree. Going by the destructor's note, running actions keep their node alive,
// so stopping them lets a removed node be freed.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    const std::vector<Node*> children = children_;
    for (Node* child : children) child->cleanup();
}

// --- timers ------------------------------------------------------------------

// With no frame runner linked (a program of the scene graph alone) there are
// no timers or actions, and asking for them does nothing.
Scheduler* Node::getScheduler() const {
    SceneServices* services = SceneServices::current();
    return services ? services->getScheduler() : nullptr;
}

ActionRunner* Node::getActionRunner() const {
    SceneServices* services = SceneServices::current();
    return services ? services->getActionRunner() : nullptr;
}

void Node::scheduleUpdate(int priority) {
    // The last argument starts the timer paused while the node is off screen; resume in onEnter
    // sets it going. The callback holds a bare this, which is why the destructor must drop the
    // timers.
    if (Scheduler* scheduler = getScheduler())
        scheduler->scheduleUpdate([this](float dt) { update(dt); }, this, priority, !running_);
}

void Node::unscheduleUpdate() {
    if (Scheduler* scheduler = getScheduler()) scheduler->unscheduleUpdate(this);
}

void Node::schedule(TimerCallback callback, float interval, int repeat, float delay, const std::string& key) {
    if (Scheduler* scheduler = getScheduler())
        scheduler->schedule(std::move(callback), this, interval, repeat, delay, !running_, key);
}

void Node::schedule(TimerCallback callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, Scheduler::kRepeatForever, 0, key);
}

void Node::scheduleOnce(TimerCallback callback, float delay, const std::string& key) {
    if (Scheduler* scheduler = getScheduler()) scheduler->scheduleOnce(std::move(callback), this, delay, !running_, key);
}

void Node::unschedule(std::string_view key) {
    if (Scheduler* scheduler = getScheduler()) scheduler->unschedule(key, this);
}

bool Node::isScheduled(std::string_view key) const {
    const Scheduler* scheduler = getScheduler();
    return scheduler && scheduler->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
    if (Scheduler* scheduler = getScheduler()) scheduler->unscheduleAllForTarget(this);
}

// Affects this node alone. A whole subtree stops on exit because onExit calls this on each node in
// turn.
void Node::pause() {
    if (Scheduler* scheduler = getScheduler()) scheduler->pauseTarget(this);
    if (ActionRunner* actions = getActionRunner()) actions->pauseTarget(this);
}

void Node::resume() {
    if (Scheduler* scheduler = getScheduler()) scheduler->resumeTarget(this);
    if (ActionRunner* actions = getActionRunner()) actions->resumeTarget(this);
}

// --- actions -------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) {
        TP_ASSERT(action);
        return nullptr;
    }
    ActionRunner* actions = getActionRunner();
    // Without a runner the action is handed back to the caller unstarted.
    if (!actions) return action;
    // A paused node's new actions wait with the rest of it.
    const Scheduler* scheduler = getScheduler();
    // Both tests are needed: running_ covers a node off screen, while pause() on a node on screen
    // leaves running_ true and shows only in the scheduler.
    actions->addAction(action, this, !running_ || (scheduler && scheduler->isTargetPaused(this)));
    return action;
}

void Node::stopAllActions() {
    if (ActionRunner* actions = getActionRunner()) actions->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (ActionRunner* actions = getActionRunner()) actions->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    if (ActionRunner* actions = getActionRunner()) actions->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    if (ActionRunner* actions = getActionRunner()) actions->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    const ActionRunner* actions = getActionRunner();
    return actions ? actions->getActionByTag(tag, this) : nullptr;
}

std::size_t Node::getNumberOfRunningActions() const {
    const ActionRunner* actions = getActionRunner();
    return actions ? actions->getNumberOfRunningActionsInTarget(this) : 0;
}

// --- drawing -------------------------------------------------------------------

void Node::visit(DrawList& list, const AffineTransform& parentTransform, uint8_t parentOpacity,
                 Color3B parentColor) {
    // Hides the whole subtree, since the children are reached only from here.
    if (!visible_) return;
    // Must come before the loops, because the first one stops at the first child with z of 0 or
    // more. Children at -1, 0 and 2 are drawn as -1, this node, 0, 2.
    sortAllChildren();
    const AffineTransform world = nodeToParentTransform().then(parentTransform);
    std::size_t i = 0;
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i)
        children_[i]->visit(list, world, displayedOpacity_, displayedColor_);
    draw(list, world);
    for (; i < children_.size(); ++i) children_[i]->visit(list, world, displayedOpacity_, displayedColor_);
}

std::string Node::describe() const {
    // The name is cut to 40 bytes, so the longest text, with an 11-character tag, is 70 characters
    // and fits.
    char text[96];
    std::snprintf(text, sizeof text, "<Node tag=%d name=\"%.40s\">", tag_, name_.c_str());
    return text;
}

}  // namespace tp

// Node: the element of the scene graph.
//
// Sections: transform (position in parent points, anchor as a fraction of the
// content size, scale, rotation in degrees clockwise), tree (z-order then
// insertion order), look (visibility, opacity and colour cascading to
// children), life (enter / exit / cleanup), timers and actions, drawing.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/RecycledMemory.h"
#include "engine/base/Ref.h"

namespace tp {

class Action;
class ActionRunner;
class DrawList;
class Scheduler;

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // Pieces, effects and labels come and go by the thousand: the memory is recycled.
    static void* operator new(std::size_t size) { return takeRecycledBlock(size); }
    static void operator delete(void* block, std::size_t size) { giveRecycledBlock(block, size); }

    static Node* create();
    ~Node() override;
    virtual bool init();

    // --- transform -------------------------------------------------------
    virtual void setPosition(Vec2 position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }

    // Anchor in fractions of the content size: (0.5, 0.5) is the centre.
    virtual void setAnchorPoint(Vec2 anchor);
    Vec2 getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const { return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height}; }
    // Layers and scenes place their origin, not their anchor, at the position.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    virtual void setContentSize(Size size);
    Size getContentSize() const { return contentSize_; }

    virtual void setScale(float scale) { setScaleX(scale); setScaleY(scale); }
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees, clockwise on screen.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    AffineTransform nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const { return nodeToParentTransform().inverse(); }
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    // Like the two above, but relative to the anchor point.
    Vec2 convertToNodeSpaceAR(Vec2 worldPoint) const;
    Vec2 convertToWorldSpaceAR(Vec2 nodePoint) const;
    // The content rectangle in the parent's space.
    Rect getBoundingBox() const;

    // --- tree ------------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    virtual void reorderChild(Node* child, int zOrder);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    const std::vector<Node*>& getChildren() const { return children_; }
    std::size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    // Children in drawing order: z-order, then insertion order.
    void sortAllChildren();

    virtual void setLocalZOrder(int z);
    void setZOrder(int z) { setLocalZOrder(z); }
    int getLocalZOrder() const { return zOrder_; }
    int getZOrder() const { return zOrder_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }
    // Retained for the node's life.
    void setUserObject(Ref* object) { assignRetained(userObject_, object); }
    Ref* getUserObject() const { return userObject_; }

    // --- look ------------------------------------------------------------
    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return opacity_; }
    uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    virtual void setColor(Color3B color);
    Color3B getColor() const { return color_; }
    Color3B getDisplayedColor() const { return displayedColor_; }
    // When on, children multiply their opacity / colour by this node's displayed one.
    void setCascadeOpacityEnabled(bool on);
    void setCascadeColorEnabled(bool on);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // --- life ------------------------------------------------------------
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops every action and timer of this node and its children.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // --- timers (seconds) ------------------------------------------------
    using TimerCallback = std::function<void(float dt)>;
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    virtual void update(float dt) {}
    // repeat = -1 repeats for ever; repeat = n fires n + 1 times.
    void schedule(TimerCallback callback, float interval, int repeat, float delay, const std::string& key);
    void schedule(TimerCallback callback, float interval, const std::string& key);
    void scheduleOnce(TimerCallback callback, float delay, const std::string& key);
    void unschedule(std::string_view key);
    bool isScheduled(std::string_view key) const;
    void unscheduleAllCallbacks();
    // Pauses / resumes this node's timers and actions (not its children's).
    void pause();
    void resume();

    // --- actions ---------------------------------------------------------
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // Null when no frame runner is linked (see SceneServices).
    Scheduler* getScheduler() const;
    ActionRunner* getActionRunner() const;

    // --- drawing ---------------------------------------------------------
    // Walks the tree in drawing order and emits this node and its children.
    virtual void visit(DrawList& list, const AffineTransform& parentTransform, uint8_t parentOpacity,
                       Color3B parentColor);
    // Emits this node alone; `world` maps content points to design points.
    virtual void draw(DrawList& list, const AffineTransform& world) {}

    std::string describe() const;

    // What a touch's hit test asks of every node it walks: answered from a mark the
    // class sets when built, not a dynamic_cast per node and touch.
    enum class Kind : uint8_t { Plain, Layer, Widget };
    Kind getKind() const { return kind_; }

protected:
    Node();
    void setKind(Kind kind) { kind_ = kind; }
    // Called after the displayed opacity or colour changed (sprites refresh their tint).
    virtual void updateDisplayedLook() {}
    // Recomputes the displayed opacity and colour from the parent's and passes them on.
    void refreshDisplayed(uint8_t parentOpacity, Color3B parentColor);
    uint8_t parentOpacity() const;
    Color3B parentColor() const;
    void setParent(Node* parent) { parent_ = parent; }
    void insertChild(Node* child, int zOrder);
    void detachChild(Node* child, bool cleanup);

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool ignoreAnchor_ = false;

    std::vector<Node*> children_;
    Node* parent_ = nullptr;
    int zOrder_ = 0;
    unsigned arrival_ = 0;
    bool reorderDirty_ = false;
    int tag_ = kInvalidTag;
    std::string name_;
    void* userData_ = nullptr;
    Ref* userObject_ = nullptr;

    bool visible_ = true;
    uint8_t opacity_ = 255, displayedOpacity_ = 255;
    Color3B color_, displayedColor_;
    bool cascadeOpacity_ = false, cascadeColor_ = false;

    bool running_ = false;
    Kind kind_ = Kind::Plain;

private:
    static unsigned nextArrival_;
};

}  // namespace tp

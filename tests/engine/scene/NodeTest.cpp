#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"

using namespace tp;

namespace {

class NodeTest : public ::testing::Test {
protected:
    void SetUp() override { Director::getInstance()->reset(); }
    void TearDown() override { Director::getInstance()->reset(); }
    // Outlives the reset in TearDown, which destroys the probes still in a scene.
    std::string log;
};

// A node that reports its destruction and its life calls.
class Probe : public Node {
public:
    static Probe* create(std::string* log, const char* name) {
        auto* p = new Probe;
        p->log_ = log;
        p->setName(name);
        return createWith(p, p->init());
    }
    ~Probe() override { *log_ += "~" + getName() + " "; }
    // Logs before passing on, so a parent's line comes before its children's.
    void onEnter() override { *log_ += "enter:" + getName() + " "; Node::onEnter(); }
    void onExit() override { *log_ += "exit:" + getName() + " "; Node::onExit(); }

private:
    std::string* log_ = nullptr;
};

std::vector<std::string> childNames(Node* parent) {
    parent->sortAllChildren();
    std::vector<std::string> names;
    for (Node* c : parent->getChildren()) names.push_back(c->getName());
    return names;
}

}  // namespace

TEST_F(NodeTest, AutoreleasedNodesDieAtFrameEndUnlessRetained) {
    Probe* loose = Probe::create(&log, "loose");
    Probe* kept = Probe::create(&log, "kept");
    kept->retain();
    EXPECT_TRUE(AutoreleasePool::current().contains(loose));
    Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_EQ(log, "~loose ");
    EXPECT_EQ(kept->referenceCount(), 1);
    kept->release();
    EXPECT_EQ(log, "~loose ~kept ");
}

TEST_F(NodeTest, ChildrenDrawByZOrderThenArrival) {
    Node* parent = Node::create();
    parent->addChild(Probe::create(&log, "a"), 1);
    parent->addChild(Probe::create(&log, "b"), -1);
    parent->addChild(Probe::create(&log, "c"), 1);
    parent->addChild(Probe::create(&log, "d"), 0);
    EXPECT_EQ(childNames(parent), (std::vector<std::string>{"b", "d", "a", "c"}));
    // Reordering to the same z puts the child after its peers.
    parent->reorderChild(parent->getChildByName("a"), 1);
    EXPECT_EQ(childNames(parent), (std::vector<std::string>{"b", "d", "c", "a"}));
}

TEST_F(NodeTest, EnterAndExitFollowTheRunningScene) {
    Scene* scene = Scene::create();
    Probe* parent = Probe::create(&log, "p");
    parent->addChild(Probe::create(&log, "c"));
    scene->addChild(parent);
    Director::getInstance()->runWithScene(scene);
    EXPECT_EQ(log, "enter:p enter:c ");
    log.clear();
    parent->addChild(Probe::create(&log, "late"));  // joins a running tree: entered at once
    EXPECT_EQ(log, "enter:late ");
    log.clear();
    parent->removeFromParent();
    EXPECT_EQ(log, "exit:p exit:c exit:late ");
    log.clear();
    // Still in this frame's pool: they die when it drains.
    Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_EQ(log, "~p ~c ~late ");
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhenAsked) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    parent->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    child->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    parent->setCascadeColorEnabled(true);
    parent->setColor(Color3B(255, 0, 128));
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 128));
    Node* late = Node::create();
    parent->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 128);
}

TEST_F(NodeTest, SpaceConversionHonoursAnchorScaleAndRotation) {
    Node* parent = Node::create();
    parent->setPosition(100, 200);
    parent->setScale(2);
    Node* child = Node::create();
    child->setContentSize(Size(40, 20));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(10, 10);
    child->setRotation(90);  // clockwise on screen
    parent->addChild(child);

    // The child's centre sits at its position in the parent.
    const Vec2 centre = child->convertToWorldSpace(Vec2(20, 10));
    EXPECT_NEAR(centre.x, 120, 1e-4);
    EXPECT_NEAR(centre.y, 220, 1e-4);
    // Its right edge turns downwards (clockwise, y up).
    const Vec2 right = child->convertToWorldSpace(Vec2(40, 10));
    EXPECT_NEAR(right.x, 120, 1e-4);
    EXPECT_NEAR(right.y, 180, 1e-4);
    const Vec2 back = child->convertToNodeSpace(right);
    EXPECT_NEAR(back.x, 40, 1e-4);
    EXPECT_NEAR(back.y, 10, 1e-4);
    // A quarter turn swaps the bounding box's sides.
    const Rect box = child->getBoundingBox();
    EXPECT_NEAR(box.size.width, 20, 1e-4);
    EXPECT_NEAR(box.size.height, 40, 1e-4);
    EXPECT_NEAR(box.midX(), 10, 1e-4);
}

TEST_F(NodeTest, TimersOfANodeOutsideTheSceneWaitUntilItEnters) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    Node* node = Node::create();
    node->retain();  // lives across frames before it joins the scene
    int calls = 0;
    node->schedule([&](float) { ++calls; }, 0, "tick");
    Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_EQ(calls, 0);
    scene->addChild(node);
    Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_EQ(calls, 1);
    node->removeFromParent();  // cleanup stops its timers
    Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_EQ(calls, 1);
    node->release();
}

// The guide base: step marks that outlive the store, the text box and where it
// goes, the restricted touch, and the holes in the darkened screen.
#include <gtest/gtest.h>

#include "engine/input/TouchDispatcher.h"
#include "engine/scene/ClippingNode.h"
#include "support/ClaimingDelegate.h"
#include "tests/tutorial/GuideFixture.h"
#include "tests/tutorial/TeachTestSupport.h"

using guidetest::GuideFixture;
using tp::Rect;
using tp::Vec2;

namespace {

// A guide whose next step is whatever the test queued; counts its calls.
class ProbeGuide : public BaseGuide {
public:
    static ProbeGuide* create() {
        auto* guide = new ProbeGuide;
        return tp::createWith(guide, guide->init());
    }
    void activeGuide() override {
        ++activations;
        if (nextStep > 0) showDialogue(nextStep, nextRect, true);
    }
    void rollbackGuide() override {}

    int activations = 0;
    int nextStep = 0;
    Rect nextRect;
};

}  // namespace

class BaseGuideTest : public GuideFixture {
protected:
    ProbeGuide* probe() {
        ProbeGuide* g = ProbeGuide::create();
        EXPECT_NE(g, nullptr);
        scene->addChild(g, BaseGuide::kZOrder);
        frames(1);  // registers its touches
        return g;
    }

    // A tap at p: true when a handler below the guide received it.
    static bool tapReachesBelow(Vec2 p) {
        tp::TouchDispatcher* touches = tp::Director::getInstance()->getTouchDispatcher();
        ClaimingDelegate below;
        touches->addTargetedDelegate(&below, 0, true);
        touches->touchesBegan({3}, {p});
        touches->touchesEnded({3}, {p});
        touches->removeDelegate(&below);
        frames(1);
        return below.began > 0;
    }
};

TEST_F(BaseGuideTest, AFinishedStepIsInTheStoreFileAndARolledBackOneIsNot) {
    tp::KeyValueStore& shared = tp::KeyValueStore::shared();
    if (!shared.isPersistent()) tp::KeyValueStore::openShared(makeTempFolder("guide-store"));
    ASSERT_TRUE(shared.isPersistent());
    ProbeGuide* g = probe();
    g->retain();  // the scene is its only owner, and finishing takes it off the scene
    EXPECT_FALSE(BaseGuide::isStepPassed(1401));
    g->finishStep(1401, false);
    EXPECT_TRUE(BaseGuide::isStepPassed(1401));
    EXPECT_EQ(g->getParent(), nullptr);  // without `next` the guide leaves
    EXPECT_EQ(g->activations, 0);
    g->release();

    const std::filesystem::path file = shared.path();
    {
        tp::KeyValueStore reopened(file.parent_path().string(), file.filename().string());
        EXPECT_EQ(reopened.getIntegerForKey("lead1401", 0), 1);
    }
    BaseGuide::rollbackStep(1401);
    EXPECT_FALSE(BaseGuide::isStepPassed(1401));
    tp::KeyValueStore reopened(file.parent_path().string(), file.filename().string());
    EXPECT_EQ(reopened.getIntegerForKey("lead1401", 1), 0);
}

TEST_F(BaseGuideTest, TheBoxGoesBelowUpperTargetsAndAboveLowerOnes) {
    struct Case {
        Rect target;
        float boxY;
    };
    const Case cases[] = {
        {{100, 900, 120, 80}, 740},     // centre 940, upper half: 160 below the bottom edge
        {{100, 200, 120, 80}, 440},     // lower half: its lower edge 60 above the target's top
        {{100, 528, 120, 80}, 768},     // centre exactly 568 counts as lower
        {{100, 529, 120, 80}, 369},     // one point higher flips it
        {{100, 900.7f, 120, 80}, 740},  // whole points only
        {{100, 100.5f, 70, 76.2f}, 336},
    };
    ProbeGuide* g = probe();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.origin.y);
        g->showDialogue(1301, c.target, true);
        ASSERT_NE(g->getDialogueBox(), nullptr);
        EXPECT_EQ(g->getDialogueBox()->getPosition(), Vec2(320, c.boxY));
        EXPECT_TRUE(g->isRestrictTouch());
        EXPECT_EQ(g->getCurrentStep(), 1301);
    }
}

TEST_F(BaseGuideTest, TheBoxShowsTheStepsTextAndTheKeyWhenTheTextIsMissing) {
    ProbeGuide* g = probe();
    g->showDialogue(1302, Rect(0, 0, 10, 10), true);
    tp::Node* box = g->getDialogueBox();
    EXPECT_EQ(textOf(g), localized("lead1302"));
    EXPECT_NE(textOf(g), "lead1302");
    // The same box carries the next text, and a plain step touches anywhere.
    g->showDialogue(1999);
    EXPECT_EQ(g->getDialogueBox(), box);
    EXPECT_EQ(textOf(g), "lead1999");
    EXPECT_FALSE(g->isRestrictTouch());
    EXPECT_EQ(g->getCurrentStep(), 1999);
}

TEST_F(BaseGuideTest, ARestrictedStepPassesOnlyTapsOnAHighlightedTargetAndTheyReachTheTarget) {
    ProbeGuide* g = probe();
    const Rect first(100, 100, 80, 60), second(400, 700, 80, 60);
    tp::Node* target = tp::Node::create();
    target->setContentSize(first.size);
    target->setPosition(first.origin);
    scene->addChild(target);
    g->highlightTarget(target, true);
    g->showDialogue(1001, first, true);

    EXPECT_FALSE(tapReachesBelow(Vec2(300, 300)));  // outside: swallowed
    EXPECT_FALSE(BaseGuide::isStepPassed(1001));
    EXPECT_EQ(g->activations, 0);

    g->nextStep = 1002;
    g->nextRect = second;
    EXPECT_TRUE(tapReachesBelow(centreOf(first)));
    EXPECT_TRUE(BaseGuide::isStepPassed(1001));
    EXPECT_EQ(g->activations, 1);
    EXPECT_EQ(g->getCurrentStep(), 1002);
    EXPECT_EQ(g->getClipNode(), nullptr);  // the old holes went with the step

    // Step 1002 highlights nothing new here, so its own rectangle is no target,
    // but the first step's target still counts: the list only grows.
    g->nextStep = 0;
    EXPECT_FALSE(tapReachesBelow(centreOf(second)));
    EXPECT_FALSE(BaseGuide::isStepPassed(1002));
    EXPECT_TRUE(tapReachesBelow(Vec2(101, 101)));
    EXPECT_TRUE(BaseGuide::isStepPassed(1002));

    // Nothing came after it: the guide waits unrestricted, so no tap is kept from the game.
    EXPECT_FALSE(g->isRestrictTouch());
    EXPECT_TRUE(tapReachesBelow(Vec2(600, 1000)));
}

TEST_F(BaseGuideTest, AnUnrestrictedStepFinishesOnAnyTapAndLetsItThrough) {
    ProbeGuide* g = probe();
    g->showDialogue(1303);
    EXPECT_TRUE(tapReachesBelow(Vec2(5, 1130)));
    EXPECT_TRUE(BaseGuide::isStepPassed(1303));
    EXPECT_EQ(g->activations, 1);
}

TEST_F(BaseGuideTest, HolesAreRectanglesOrTheCircleAroundTheRectangle) {
    ProbeGuide* g = probe();
    const Rect box(100, 300, 120, 40);     // rectangle hole
    const Rect round(300, 700, 100, 40);   // circle of radius 50 round its centre (350, 720)
    g->setHighlightRange(box, true);
    g->setHighlightRange(round, false);
    ASSERT_NE(g->getClipNode(), nullptr);
    teachtest::Picture picture(g->getClipNode());
    ASSERT_TRUE(picture.loaded());
    EXPECT_TRUE(picture.lit(Vec2(102, 302)));
    EXPECT_TRUE(picture.lit(Vec2(217, 337)));
    EXPECT_TRUE(picture.dark(Vec2(160, 345)));  // just above the rectangle
    EXPECT_TRUE(picture.lit(Vec2(350, 720)));
    EXPECT_TRUE(picture.lit(Vec2(350, 765)));   // outside the rectangle, inside the circle
    EXPECT_TRUE(picture.dark(Vec2(301, 701)));  // a corner of the rectangle outside the circle
    EXPECT_TRUE(picture.dark(Vec2(350, 775)));
    EXPECT_TRUE(picture.dark(Vec2(20, 20)));
}

TEST_F(BaseGuideTest, WidgetAndNodeTargetsInWorldPoints) {
    // A node inside a moved parent: its box goes through the parent.
    tp::Node* parent = tp::Node::create();
    parent->setPosition(50, 60);
    scene->addChild(parent);
    tp::Node* node = tp::Node::create();
    node->setContentSize(tp::Size(70, 76));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(35, 38);
    parent->addChild(node);
    guidetest::expectRectNear(BaseGuide::targetRectOf(node), Rect(50, 60, 70, 76));

    // A widget: centred on its world centre, 4 wider and 2 taller.
    tp::Widget* widget = tp::Widget::create();
    widget->setContentSize(tp::Size(100, 50));
    widget->setAnchorPoint(Vec2(0.5f, 0.5f));
    widget->setPosition(200, 300);
    parent->addChild(widget);
    guidetest::expectRectNear(BaseGuide::targetRectOf(widget), Rect(200, 335, 104, 52));
}

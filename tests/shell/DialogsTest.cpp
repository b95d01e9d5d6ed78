// The dialog base, the notice and the quit box: slides, touch order, the back key.
#include <gtest/gtest.h>

#include "Classes/shell/BaseUI.h"
#include "Classes/shell/KTSwalowLayer.h"
#include "Classes/shell/KeybackLayer.h"
#include "Classes/shell/NoticeLayer.h"
#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIHelper.h"
#include "support/ClaimingDelegate.h"

using namespace tp;

namespace {

// Runs the dialogs against a live Director. Each test begins with a reset director and an empty
// running scene, opens a notice or quit box, steps frames or taps, then reads positions, child
// counts and the isShowing flags. A claiming delegate named below sits on the same dispatcher at
// priority 0; its began count rises when a touch gets past the dialogs. A quit box joins the
// running scene by itself, while a notice is added by the test.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(&below, 0, true);
    }
    void TearDown() override {
        // The delegate is a member of this fixture, so it must leave the dispatcher before the
        // fixture is destroyed.
        Director::getInstance()->getTouchDispatcher()->removeDelegate(&below);
        Director::getInstance()->reset();
    }
    void frames(int n) {
        // Each pass advances the game by 1/60 s whatever the wall clock says, so 30 frames are
        // half a second of game time.
        for (int i = 0; i < n; ++i) Director::getInstance()->mainLoop(1.0f / 60);
    }
    // Begin and end come with no frame between them, and the tests read isShowing straight after
    // the tap.
    void tapAt(Vec2 p) {
        TouchDispatcher* touches = Director::getInstance()->getTouchDispatcher();
        touches->touchesBegan({0}, {p});
        touches->touchesEnded({0}, {p});
    }
    // The centre of a widget of the open quit box or notice, in world points.
    static Vec2 centreOf(Node* root, const char* name) {
        // A missing widget records a failure and gives the origin, so the test runs on and taps
        // the corner.
        Widget* w = UIHelper::seekWidgetByName(root, name);
        EXPECT_NE(w, nullptr) << name;
        if (!w) return Vec2();
        const Size s = w->getContentSize();
        // The point is where the widget stands at this moment; let a slide finish before asking,
        // or the tap lands beside the button.
        return w->convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
    }
    Scene* scene = nullptr;
    ClaimingDelegate below;
};

// The callbacks are plain functions that carry no state, so they count in these variables; a test
// zeroes its counter before relying on it.
int movedInCalls = 0;
void countMoveIn() { ++movedInCalls; }
int confirmed = 0;
void confirm() { ++confirmed; }

}  // namespace

TEST_F(DialogTest, SlideInOvershootsThenSettlesAndCallsBack) {
    KeybackLayer* box = KeybackLayer::create();
    ASSERT_NE(box, nullptr);
    movedInCalls = 0;
    box->setMoveInCallback(countMoveIn);
    const float start = Director::getInstance()->getVisibleOrigin().x + Director::getInstance()->getVisibleSize().width;
    EXPECT_FLOAT_EQ(box->getPositionX(), start);
    struct Sample { int frame; float x; };
    // Two even stretches of 12 frames: from the right edge to 20 points past the resting place,
    // then back to 0. With a start of 640, frame 6 is halfway at 320 - 10 = 310.
    const Sample samples[] = {{6, start * 0.5f + -20 * 0.5f}, {12, -20}, {18, -10}, {24, 0}};
    int at = 0;
    for (const Sample& s : samples) {
        // Sample frames count from the start, so only the difference is run.
        frames(s.frame - at);
        at = s.frame;
        EXPECT_NEAR(box->getPositionX(), s.x, 0.5f) << "frame " << s.frame;
    }
    EXPECT_EQ(box->getPositionY(), 0);
    EXPECT_EQ(movedInCalls, 1);
}

TEST_F(DialogTest, BackTwiceClosesTheQuitBoxInsteadOfStackingOne) {
    EXPECT_NE(KeybackLayer::create(), nullptr);
    EXPECT_TRUE(KeybackLayer::isShowing());
    EXPECT_EQ(KeybackLayer::create(), nullptr);
    EXPECT_FALSE(KeybackLayer::isShowing());
    // The count is read one frame later, by when the closed box has left the scene.
    frames(1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_NE(KeybackLayer::create(), nullptr);  // and a third press opens it again
    EXPECT_EQ(scene->getChildrenCount(), 1u);
}

TEST_F(DialogTest, YesEndsTheGameAndNoLeavesTheScreenAsItWas) {
    KeybackLayer* box = KeybackLayer::create();
    ASSERT_NE(box, nullptr);
    // Thirty frames outlast the 24-frame slide, so the buttons are at rest.
    frames(30);
    tapAt(centreOf(box, "Button_close"));
    EXPECT_FALSE(KeybackLayer::isShowing());
    EXPECT_FALSE(Director::getInstance()->isEnded());
    EXPECT_EQ(below.began, 0);
    // No frame runs after the close: a new box may open as soon as the old one stops showing.
    box = KeybackLayer::create();
    ASSERT_NE(box, nullptr);
    frames(30);
    tapAt(centreOf(box, "Button_yes"));
    EXPECT_TRUE(Director::getInstance()->isEnded());
}

TEST_F(DialogTest, TheCurtainSwallowsEveryTouchItsWidgetsDoNotTake) {
    NoticeLayer* notice = NoticeLayer::create("Title", "Text", nullptr);
    ASSERT_NE(notice, nullptr);
    scene->addChild(notice);
    // The last point has a negative x, so swallowing must not depend on the touch being inside the
    // screen.
    for (Vec2 p : {Vec2(10, 10), Vec2(320, 568), Vec2(630, 1130), Vec2(-300, 500)}) tapAt(p);
    EXPECT_EQ(below.began, 0);
    EXPECT_TRUE(NoticeLayer::isShowing());
    notice->close();
    frames(1);
    tapAt(Vec2(10, 10));
    // Proves that the earlier zero came from the notice and not from a delegate that hears
    // nothing.
    EXPECT_EQ(below.began, 1);
}

TEST_F(DialogTest, AQuitBoxOverANoticeTakesItsTouchesFirst) {
    NoticeLayer* notice = NoticeLayer::create("Title", "Text", confirm);
    ASSERT_NE(notice, nullptr);
    scene->addChild(notice);
    KeybackLayer* box = KeybackLayer::create();
    ASSERT_NE(box, nullptr);
    frames(30);
    // The quit box's "no" lies over the notice; it alone hears the tap.
    confirmed = 0;
    tapAt(centreOf(box, "Button_close"));
    EXPECT_FALSE(KeybackLayer::isShowing());
    EXPECT_TRUE(NoticeLayer::isShowing());
    EXPECT_EQ(confirmed, 0);
    tapAt(centreOf(notice, "Button_yes"));
    EXPECT_EQ(confirmed, 1);
    EXPECT_FALSE(NoticeLayer::isShowing());
}

TEST_F(DialogTest, ANoticeWithoutConfirmShowsOnlyItsCloseButton) {
    struct Case { void (*confirm)(); bool yesShown; };
    for (const Case c : {Case{nullptr, false}, Case{confirm, true}}) {
        NoticeLayer* notice = NoticeLayer::create("Title", "Text", c.confirm);
        ASSERT_NE(notice, nullptr);
        Widget* yes = UIHelper::seekWidgetByName(notice, "Button_yes");
        Widget* label = UIHelper::seekWidgetByName(notice, "LabelBMFont_17");
        Widget* close = UIHelper::seekWidgetByName(notice, "Button_close");
        ASSERT_TRUE(yes && label && close);
        EXPECT_EQ(yes->isVisible(), c.yesShown);
        EXPECT_EQ(yes->isEnabled(), c.yesShown);
        EXPECT_EQ(label->isVisible(), c.yesShown);
        EXPECT_TRUE(close->isVisible());
    }
}

TEST_F(DialogTest, CloseLeavesAtOnceUnlessTheDialogSlidIn) {
    NoticeLayer* still = NoticeLayer::create("Title", "Text", nullptr);
    scene->addChild(still);
    // Closing removes the notice from its parent, which may hold the last reference; this one
    // keeps it alive for the getParent check.
    still->retain();
    still->closeClick();
    EXPECT_EQ(still->getParent(), nullptr);
    still->release();

    NoticeLayer* sliding = NoticeLayer::create("Title", "Text", nullptr);
    scene->addChild(sliding);
    sliding->setMoveIn();
    frames(24);
    sliding->closeClick();
    // Six frames into the slide out it is still in the scene and right of its resting place; after
    // 13 it must be gone.
    frames(6);
    EXPECT_NE(sliding->getParent(), nullptr);
    EXPECT_GT(sliding->getPositionX(), 0);
    frames(7);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

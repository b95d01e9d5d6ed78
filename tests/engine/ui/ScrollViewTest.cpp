/*
 * Drives a ScrollView with simulated touches and fixed frames of 1/60 s, then checks the content
 * offset it reports. The fixture puts one view in the running scene; drag moves a finger one step
 * per frame and track collects the offsets of the frames that follow, so speeds and stopping times
 * can be counted in frames. The tests cover inertia, bounds with and without bouncing, which
 * touches are taken, delegate calls and the geometry left after clipping.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "UITest.h"
#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollViewDelegate.h"

using namespace tp;

namespace {

// Keeps the vertical offset of each callback in order, so a test can check both how many calls
// came and what they reported.
class Recorder : public ScrollViewDelegate {
public:
    void scrollViewDidScroll(ScrollView* view) override { offsets.push_back(view->getContentOffset().y); }
    std::vector<float> offsets;
};

// A 640 x 400 viewport at (0, 20) over 2000 points of content: offsets run from -1600 to 0.
class ScrollViewTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        view = ScrollView::create(Size(640, 400));
        // The lowest offset is viewport minus content: 400 - 2000 = -1600.
        view->setContainerSize(Size(640, 2000));
        view->setDirection(ScrollDirection::Vertical);
        view->setPosition(Vec2(0, 20));
        view->setDelegate(&recorder);
        scene->addChild(view);
    }
    // The finger goes up `step` points on each of `count` frames, from (320, 200).
    void drag(float step, int count, bool lift = true) {
        // Starts inside the viewport, which covers 20 to 420 on screen.
        Vec2 at(320, 200);
        down(at);
        for (int i = 0; i < count; ++i) {
            at.y += step;
            // Move first, then run a frame, so each frame sees exactly one step. A step of 10 is
            // then 10 / (1/60) = 600 points/s.
            move(at);
            frames(1);
        }
        // With lift false the touch stays open, and the caller must end it with up at the finger's
        // last position if it tests the release.
        if (lift) up(at);
    }
    float offsetY() const { return view->getContentOffset().y; }
    // Offsets of the next n frames.
    std::vector<float> track(int n) {
        // Element 0 is the offset after the first frame following the call, so element i belongs
        // to frame i + 1.
        std::vector<float> seen;
        for (int i = 0; i < n; ++i) {
            frames(1);
            seen.push_back(offsetY());
        }
        return seen;
    }

    ScrollView* view = nullptr;
    Recorder recorder;
};

}  // namespace

// Released at 600 points/s (10 a frame), the content runs on:
//   frame after release   1     2     3     ...   about 66
//   step (points)         10    9.5   9.03  ...   below 1/3: stops
// so it comes to rest some 190 points on and stays there.
TEST_F(ScrollViewTest, InertiaDeceleratesAndStops) {
    // Far from both bounds, so neither the drag nor the run of about 190 points meets one: -800 +
    // 5 * 10 = -750.
    view->setContentOffset(Vec2(0, -800));
    drag(10, 5);
    const float released = offsetY();
    EXPECT_FLOAT_EQ(released, -750);
    EXPECT_TRUE(view->isMoving());

    // 90 frames leave a margin over the 66 or so that the run needs.
    const std::vector<float> seen = track(90);
    EXPECT_NEAR(seen[0] - released, 10, 0.01);
    // The second step over the first: 9.5 / 10, then 9.03 / 9.5, a constant factor of 0.95 per
    // frame.
    EXPECT_NEAR((seen[2] - seen[1]) / (seen[1] - seen[0]), 0.95, 0.001);
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]) << "frame " << i;
    // The first index whose successor is equal, that is, the last frame that still moved. 10 *
    // 0.95^n falls below 1/3 at n = 67, hence the window of 55 to 75.
    const auto stopped = std::adjacent_find(seen.begin(), seen.end()) - seen.begin();
    EXPECT_GT(stopped, 55);
    EXPECT_LT(stopped, 75);
    EXPECT_NEAR(seen.back() - released, 190, 8);
    EXPECT_FALSE(view->isMoving());
    EXPECT_EQ(track(30).back(), seen.back()) << "at rest it stays";
}

TEST_F(ScrollViewTest, AFingerHeldStillBeforeLiftingLeavesNoInertia) {
    view->setContentOffset(Vec2(0, -800));
    drag(10, 5, false);
    // Two frames pass with the finger down and unmoved, which must wipe out the speed of the drag.
    frames(2);
    // The drag ended here, 200 + 5 * 10 = 250, so lifting adds no movement of its own.
    up(Vec2(320, 250));
    EXPECT_FALSE(view->isMoving());
    EXPECT_EQ(track(10).back(), -750);
}

TEST_F(ScrollViewTest, AFlingPastTheTopBouncesBackToIt) {
    // The drag ends at -30 + 20 = -10, so a first inertia step of 10 reaches the bound and the
    // rest of the speed carries the content past it.
    view->setContentOffset(Vec2(0, -30));
    drag(10, 2);
    const std::vector<float> seen = track(40);
    EXPECT_GT(*std::max_element(seen.begin(), seen.end()), 0) << "it overshoots a little";
    EXPECT_LE(*std::max_element(seen.begin(), seen.end()), 15);
    EXPECT_FLOAT_EQ(seen.back(), 0);
    EXPECT_FALSE(view->isMoving());
}

// Dragging 100 points past the top moves the content 50; lifting glides it
// back in 0.2 s (12 frames), easing out.
TEST_F(ScrollViewTest, DragsPastABoundFollowAtHalfRateAndGlideBack) {
    view->setContentOffset(Vec2(0, 0));
    drag(10, 10, false);
    EXPECT_FLOAT_EQ(offsetY(), 50);
    // The finger has travelled 100 points, from 200 to 300, while the content moved 50.
    up(Vec2(320, 300));
    const std::vector<float> seen = track(13);
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i], seen[i - 1]);
    EXPECT_GT(seen[0] - seen[1], seen[9] - seen[10]) << "fast first, settling at the end";
    // Element 10 is frame 11, still on its way; element 11 is frame 12, the end of the 0.2 s
    // glide.
    EXPECT_GT(seen[10], 0);
    EXPECT_FLOAT_EQ(seen[11], 0);
}

TEST_F(ScrollViewTest, WithoutBouncingTheBoundsHoldExactly) {
    view->setBounceable(false);
    struct Case {
        float start, step;
        float rest;
    };
    // Unbounded, the drags would end at 50, -1690 and 80, so each case runs into a bound, the last
    // two after some free travel.
    const Case cases[] = {{0, 10, 0}, {-1590, -20, -1600}, {-20, 20, 0}};
    for (const Case& c : cases) {
        view->setContentOffset(Vec2(0, c.start));
        drag(c.step, 5);
        const std::vector<float> seen = track(60);
        // Each frame is checked, not just the last, so a brief overshoot during inertia fails too.
        for (float y : seen) {
            EXPECT_LE(y, 0) << c.start;
            EXPECT_GE(y, -1600) << c.start;
        }
        EXPECT_FLOAT_EQ(seen.back(), c.rest) << c.start;
    }
}

TEST_F(ScrollViewTest, ATouchOnMovingContentHoldsIt) {
    view->setContentOffset(Vec2(0, -800));
    drag(10, 5);
    // Three frames in, the inertia is still far from its end, so the next touch lands on moving
    // content.
    frames(3);
    down(Vec2(320, 100));
    const float held = offsetY();
    EXPECT_FALSE(view->isMoving());
    EXPECT_EQ(track(10).back(), held);
    up(Vec2(320, 100));
}

TEST_F(ScrollViewTest, OnlyTheAllowedAxisMoves) {
    view->setDirection(ScrollDirection::Horizontal);
    view->setContainerSize(Size(2000, 400));
    view->setContentOffset(Vec2(-500, 0));
    down(Vec2(320, 200));
    // The finger goes 20 left and 60 up; only the horizontal part may count, giving -500 - 20 =
    // -520 with y still 0.
    move(Vec2(300, 260));
    EXPECT_EQ(view->getContentOffset(), Vec2(-520, 0));
    up(Vec2(300, 260));
}

TEST_F(ScrollViewTest, TouchesOutsideTheViewportOrWhileHiddenAreNotTaken) {
    view->setContentOffset(Vec2(0, -800));
    // One point just below the viewport and one just above it.
    for (Vec2 outside : {Vec2(320, 10), Vec2(320, 430)}) {
        down(outside);
        // From (320, 10) this move ends at 60, inside the viewport: a touch that began outside
        // must not be picked up on the way in.
        move(outside + Vec2(0, 50));
        up(outside + Vec2(0, 50));
        EXPECT_EQ(offsetY(), -800) << outside.y;
    }
    Node* holder = Node::create();
    scene->addChild(holder);
    // Holds the view alive between leaving the scene and joining the holder; the release below
    // gives that reference back.
    view->retain();
    view->removeFromParent();
    holder->addChild(view);
    view->release();
    holder->setVisible(false);
    // Starts at (320, 200), which is over the view, so only the hidden parent can keep it from
    // scrolling.
    drag(10, 3);
    EXPECT_EQ(offsetY(), -800) << "a hidden parent hides the view from touches";
}

TEST_F(ScrollViewTest, TheDelegateIsToldOfEveryMove) {
    view->setContentOffset(Vec2(0, -800));
    // Sets the offset already in force, which must not add a second entry.
    view->setContentOffset(Vec2(0, -800));
    EXPECT_EQ(recorder.offsets, std::vector<float>{-800}) << "no change, no word";

    recorder.offsets.clear();
    drag(10, 3, false);
    EXPECT_EQ(recorder.offsets, (std::vector<float>{-790, -780, -770}));
    up(Vec2(320, 230));
    frames(5);
    EXPECT_EQ(recorder.offsets.size(), 3u + 5u) << "inertia moves are told too";

    recorder.offsets.clear();
    // Asked for while the earlier inertia is still running: the animated move must take over,
    // report more than two offsets on the way and end exactly at -100.
    view->setContentOffset(Vec2(0, -100), true);
    frames(30);
    ASSERT_FALSE(recorder.offsets.empty());
    EXPECT_GT(recorder.offsets.size(), 2u);
    EXPECT_FLOAT_EQ(recorder.offsets.back(), -100);
    EXPECT_FLOAT_EQ(offsetY(), -100);
}

TEST_F(ScrollViewTest, ContentOutsideTheViewportIsCutAway) {
    // At offset 0 the content's origin sits on the view's, so a child's screen height is its own y
    // plus 20.
    view->setContentOffset(Vec2(0, 0));
    // Spans 370..470 on screen: the viewport ends at 420.
    Panel* half = Panel::create();
    half->setContentSize(Size(100, 100));
    half->setBackgroundColor(Color4B(255, 0, 0, 255));
    half->setPosition(Vec2(10, 350));
    view->addChild(half);
    Panel* away = Panel::create();
    away->setContentSize(Size(100, 100));
    away->setBackgroundColor(Color4B(0, 255, 0, 255));
    // On screen this spans 1020 to 1120, wholly above the viewport's edge at 420.
    away->setPosition(Vec2(10, 1000));
    view->addChild(away);
    // Spans 405..435 on screen: its lower half shows.
    ImageView* star = ImageView::create("ui/star.png");
    ASSERT_NE(star, nullptr);
    star->setPosition(Vec2(200, 400));
    view->addChild(star);

    DrawList list;
    Director::getInstance()->buildDrawList(list);
    // Each range starts inverted, so the first vertex looked at sets both ends.
    float minY = 1e9f, maxY = -1e9f, minV = 1, maxV = 0;
    bool sawGreen = false;
    for (const DrawCommand& command : list.commands()) {
        for (std::size_t i = 0; i < command.indexCount; ++i) {
            // Goes through the indices, so vertices that no triangle uses do not count.
            const Vertex& v = list.vertices()[list.indices()[command.firstIndex + i]];
            minY = std::min(minY, v.position.y);
            maxY = std::max(maxY, v.position.y);
            sawGreen = sawGreen || v.color == Color4B(0, 255, 0, 255);
            if (command.texture) {
                minV = std::min(minV, v.texCoord.y);
                maxV = std::max(maxV, v.texCoord.y);
            }
        }
    }
    // The red panel's lower edge; the star starts higher, at 405.
    EXPECT_FLOAT_EQ(minY, 370);
    EXPECT_FLOAT_EQ(maxY, 420);
    EXPECT_FALSE(sawGreen);
    // Texture rows run downwards. The star's centre lies on the cut at 420, so its visible lower
    // half takes rows from 0.5 at the cut to 1 at the bottom.
    EXPECT_NEAR(minV, 0.5f, 0.01f) << "the cut edge takes the texture's middle row";
    EXPECT_NEAR(maxV, 1.0f, 0.01f);

    view->setClippingToBounds(false);
    DrawList unclipped;
    Director::getInstance()->buildDrawList(unclipped);
    float top = -1e9f;
    for (const Vertex& v : unclipped.vertices()) top = std::max(top, v.position.y);
    EXPECT_FLOAT_EQ(top, 1120) << "the far panel is drawn again";
}

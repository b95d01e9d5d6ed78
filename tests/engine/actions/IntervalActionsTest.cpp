// The single-property actions: moves, scales, rotations, fades, tint, Bezier,
// blink and the instant ones, each checked half way, at the end, reversed and cloned.
#include <gtest/gtest.h>

#include <functional>

#include "ActionTestSupport.h"
#include "engine/actions/Actions.h"

using namespace tp;
using actiontest::ActionTest;

namespace {

// Adds nothing to the base fixture; the cases come from the table below.
class IntervalActionsTest : public ActionTest {};

// What a node looks like, as far as the actions here change it.
struct Look {
    Vec2 position;
    float scaleX = 1, scaleY = 1, rotation = 0;
    int opacity = 255;
    Color3B color;
    bool visible = true;
};

Look lookOf(const Node* n) {
    return {n->getPosition(), n->getScaleX(), n->getScaleY(), n->getRotation(), n->getOpacity(), n->getColor(),
            n->isVisible()};
}

void expectLook(const Look& actual, const Look& expected) {
    EXPECT_NEAR(actual.position.x, expected.position.x, 1e-3);
    EXPECT_NEAR(actual.position.y, expected.position.y, 1e-3);
    EXPECT_NEAR(actual.scaleX, expected.scaleX, 1e-4);
    EXPECT_NEAR(actual.scaleY, expected.scaleY, 1e-4);
    EXPECT_NEAR(actual.rotation, expected.rotation, 1e-3);
    // A half-way opacity may fall between two integers: from 255 to 0 it is 127.5, which the table
    // lists as 128, so a difference of 1 is accepted.
    EXPECT_NEAR(actual.opacity, expected.opacity, 1);
    EXPECT_EQ(actual.color, expected.color);
    EXPECT_EQ(actual.visible, expected.visible);
}

void setLook(Node* n, const Look& look) {
    n->setPosition(look.position);
    n->setScaleX(look.scaleX);
    n->setScaleY(look.scaleY);
    n->setRotation(look.rotation);
    // The field is an int so that it compares as a number; values set here must lie in 0 to 255 or
    // the cast would wrap them.
    n->setOpacity(static_cast<uint8_t>(look.opacity));
    n->setColor(look.color);
    n->setVisible(look.visible);
}

// Each helper changes one property and leaves the others at their defaults, so expectLook() also
// catches an action that disturbs a property it has no business with.
Look withPosition(Vec2 p) { Look l; l.position = p; return l; }
Look withScale(float sx, float sy) { Look l; l.scaleX = sx; l.scaleY = sy; return l; }
Look withRotation(float r) { Look l; l.rotation = r; return l; }
Look withOpacity(int o) { Look l; l.opacity = o; return l; }
Look withColor(Color3B c) { Look l; l.color = c; return l; }
Look withVisible(bool v) { Look l; l.visible = v; return l; }

struct Case {
    const char* name;
    std::function<FiniteTimeAction*()> make;  // lasts 1 s unless instant
    // An instant action has done its work by the half-way check, so its `half` equals its `end`.
    Look start, half, end;
    bool reversible;                          // does running reverse() bring back `start`?
};

// Half-way values are the mean of start and end: TintTo gives (255 + 77) / 2 = 166 for red, and
// ScaleBy 2 takes 1.5 to 3 through 2.25. RotateTo 10 from 350 turns 20 degrees forward, not 340
// back, and so ends at 370 rather than 10. At half time a Bezier weighs its points 3/8, 3/8 and
// 1/8, so BezierBy has moved x by 30 + 10 = 40 and y by 30 + 30 = 60.
const Case kCases[] = {
    {"MoveTo", [] { return MoveTo::create(1, Vec2(110, -50)); }, withPosition({10, 50}), withPosition({60, 0}),
     withPosition({110, -50}), false},
    {"MoveBy", [] { return MoveBy::create(1, Vec2(100, -100)); }, withPosition({10, 50}), withPosition({60, 0}),
     withPosition({110, -50}), true},
    {"ScaleTo", [] { return ScaleTo::create(1, 3, 0.5f); }, withScale(1, 1), withScale(2, 0.75f),
     withScale(3, 0.5f), false},
    {"ScaleBy", [] { return ScaleBy::create(1, 2); }, withScale(1.5f, 0.5f), withScale(2.25f, 0.75f),
     withScale(3, 1), true},
    {"RotateTo the short way", [] { return RotateTo::create(1, 10); }, withRotation(350), withRotation(360),
     withRotation(370), false},
    {"RotateTo backwards", [] { return RotateTo::create(1, 90); }, withRotation(180), withRotation(135),
     withRotation(90), false},
    {"RotateBy", [] { return RotateBy::create(1, 720); }, withRotation(30), withRotation(390), withRotation(750),
     true},
    {"FadeTo", [] { return FadeTo::create(1, 55); }, withOpacity(155), withOpacity(105), withOpacity(55), false},
    {"FadeOut", [] { return FadeOut::create(1); }, withOpacity(255), withOpacity(128), withOpacity(0), true},
    {"FadeIn", [] { return FadeIn::create(1); }, withOpacity(0), withOpacity(128), withOpacity(255), true},
    {"TintTo", [] { return TintTo::create(1, Color3B(77, 41, 255)); }, withColor({255, 255, 255}),
     withColor({166, 148, 255}), withColor({77, 41, 255}), false},
    {"BezierBy", [] { return BezierBy::create(1, {Vec2(0, 80), Vec2(80, 80), Vec2(80, 0)}); },
     withPosition({10, 10}), withPosition({50, 70}), withPosition({90, 10}), true},
    {"BezierTo", [] { return BezierTo::create(1, {Vec2(10, 90), Vec2(90, 90), Vec2(90, 10)}); },
     withPosition({10, 10}), withPosition({50, 70}), withPosition({90, 10}), false},
    {"Place", [] { return Place::create(Vec2(3, 4)); }, withPosition({10, 10}), withPosition({3, 4}),
     withPosition({3, 4}), false},
    {"Hide", [] { return Hide::create(); }, withVisible(true), withVisible(false), withVisible(false), true},
    {"Show", [] { return Show::create(); }, withVisible(false), withVisible(true), withVisible(true), true},
};

TEST_F(IntervalActionsTest, EachActionIsHalfWayAtHalfTimeAndExactAtTheEnd) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // All cases share one node, so the full look is set anew each time; the check for no
        // running actions at the end of the loop keeps one case from leaking into the next.
        setLook(node, c.start);
        FiniteTimeAction* action = c.make();
        node->runAction(action);
        frames(30);
        expectLook(lookOf(node), c.half);
        frames(30);
        expectLook(lookOf(node), c.end);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(IntervalActionsTest, ReverseUndoesWhatCanBeUndone) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        setLook(node, c.start);
        FiniteTimeAction* action = c.make();
        FiniteTimeAction* back = action->reverse();
        // A null from reverse() is the expected answer for actions that set an absolute value,
        // since they do not hold the value they would have to return to.
        EXPECT_EQ(back != nullptr, c.reversible);
        if (!back) continue;
        EXPECT_FLOAT_EQ(back->getDuration(), action->getDuration());
        // The way back begins from the look the forward action leaves, so both go into one
        // sequence, and the node must finish where it started.
        node->runAction(Sequence::create(action, back));
        framesUntilIdle(node);
        expectLook(lookOf(node), c.start);
    }
}

TEST_F(IntervalActionsTest, ACloneDoesTheSameFromTheSameStart) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        setLook(node, c.start);
        FiniteTimeAction* copy = c.make()->clone();
        // The copy is made from an action that was never run and must not be bound to a node until
        // runAction() binds it.
        EXPECT_EQ(copy->getTarget(), nullptr);
        node->runAction(copy);
        frames(60);
        expectLook(lookOf(node), c.end);
    }
}

TEST_F(IntervalActionsTest, BezierPassesItsExactEndPointAndFollowsTheCubic) {
    // Quarter way: 27/64 c1 + 9/64 c2 + 1/64 end, from the start.
    const BezierConfig curve{Vec2(64, 0), Vec2(0, 64), Vec2(128, 128)};
    node->setPosition(100, 100);
    auto* by = BezierBy::create(1, curve);
    by->startWithTarget(node);
    by->update(0.25f);
    // For x the weights give 27/64 × 64 = 27 from the first point, nothing from the second and 128
    // / 64 = 2 from the end; for y the second point gives 9/64 × 64 = 9 instead.
    EXPECT_NEAR(node->getPositionX(), 100 + 27 + 2, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 100 + 9 + 2, 1e-3);
    by->update(1);
    // Compared without a tolerance: the last update has to land on start plus end offset, 100 +
    // 128, with no rounding left over.
    EXPECT_EQ(node->getPosition(), Vec2(228, 228));
    by->stop();

    node->setPosition(-300, 40);
    // Unlike BezierBy, the points here are absolute positions, so the start at (-300, 40) must not
    // shift the end. 0.3 s is 18 steps.
    node->runAction(BezierTo::create(0.3f, {Vec2(0, 500), Vec2(200, 500), Vec2(320, 568)}));
    frames(18);
    EXPECT_EQ(node->getPosition(), Vec2(320, 568));
}

TEST_F(IntervalActionsTest, BlinkTogglesVisibilityAndRestoresItWhenStopped) {
    // 1 s, 2 blinks: hidden for the first half of each blink, shown for the second.
    struct Frame {
        // Each blink lasts 30 frames, hidden for 15 and shown for 15. The samples stay a frame
        // away from the changes at 15, 30 and 45, where rounding of the summed time could tip the
        // result either way.
        int frame;
        bool visible;
    } table[] = {{1, false}, {14, false}, {16, true}, {29, true}, {31, false}, {44, false}, {46, true}, {59, true}};
    node->setVisible(true);
    node->runAction(Blink::create(1, 2));
    int at = 0;
    for (const Frame& f : table) {
        frames(f.frame - at);
        at = f.frame;
        EXPECT_EQ(node->isVisible(), f.visible) << "frame " << f.frame;
    }
    frames(1);
    EXPECT_TRUE(node->isVisible()) << "back as it was at the start";

    // Stopped early while hidden, for ever-blinking items.
    Action* forever = node->runAction(RepeatForever::create(Blink::create(0.5f, 1)));
    // Five steps fall in the hidden half of a 30-frame blink. The loop never ends by itself, so
    // only the stop can bring the node back.
    frames(5);
    EXPECT_FALSE(node->isVisible());
    node->stopAction(forever);
    EXPECT_TRUE(node->isVisible());

    // With a hidden start, restoring means hidden again; an action that merely ended by showing
    // the node would fail here.
    node->setVisible(false);
    node->runAction(Blink::create(1, 3));
    frames(60);
    EXPECT_FALSE(node->isVisible()) << "a hidden node blinks and ends hidden";
}

TEST_F(IntervalActionsTest, CallFuncGetsItsNodeAndFiresOnce) {
    Node* seen = nullptr;
    int plain = 0;
    // The callback may take the node the action runs on or take nothing; both forms are covered.
    node->runAction(CallFunc::create([&](Node* n) { seen = n; }));
    node->runAction(CallFunc::create([&] { ++plain; }));
    // Two steps more than needed, so a call that fired again on a later step would be counted.
    frames(3);
    EXPECT_EQ(seen, node);
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(IntervalActionsTest, ANegativeDurationCountsAsZero) {
    node->runAction(MoveBy::create(-1, Vec2(5, 0)));
    // A zero duration still takes one step to finish, and that step applies the whole offset.
    EXPECT_EQ(framesUntilIdle(node), 1);
    EXPECT_FLOAT_EQ(node->getPositionX(), 5);
}

TEST_F(IntervalActionsTest, ADurationSetAgainDecidesTheFrameTheActionEndsOn) {
    // The duration is changed before the action runs: 2 s take 120 steps, 0 still takes one, and
    // an action made instant becomes a timed one of 60 steps. The distance covered is 60 each
    // time, since only the timing is changed.
    const struct {
        float made, set;
        int frames;  // the frame it ends on at 1/60 s
    } cases[] = {{1, 2, 120}, {2, 0.5f, 30}, {1, 0, 1}, {0, 1, 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.made << " s set to " << c.set << " s");
        MoveBy* move = MoveBy::create(c.made, Vec2(60, 0));
        move->setDuration(c.set);
        node->setPosition(0, 0);
        node->runAction(move);
        EXPECT_EQ(framesUntilIdle(node), c.frames);
        EXPECT_FLOAT_EQ(node->getPositionX(), 60);
    }
}

}  // namespace

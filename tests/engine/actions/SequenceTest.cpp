/*
 * Checks the actions that combine others: parts in a row, parts side by side, and rounds repeated
 * a set number of times or for ever. Much of it concerns time, namely on which step a callback
 * fires and where the rest of a long step goes. In the first test mark() and run() share the
 * fixture's frame counter, so a callback is recorded with the number of the step it fired in. The
 * other tests count calls in a local variable or read the node's properties after a given number
 * of steps.
 */
#include "engine/actions/Sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ActionTestSupport.h"
#include "engine/actions/Actions.h"

using namespace tp;
using actiontest::ActionTest;
using actiontest::kFrame;

namespace {

class SequenceTest : public ActionTest {
public:
    // A call that notes "<name>@<frame>" in the shared record.
    CallFunc* mark(const char* name) {
        // The counter is read when the callback fires, not when it is built, so the recorded
        // number is that of the firing step.
        return CallFunc::create([this, name] { record.push_back(std::string(name) + "@" + std::to_string(frame)); });
    }
    void run(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) {
            // Raised before the step, so that a callback inside the first step is recorded as 1.
            ++frame;
            frames(1, dt);
        }
    }
    int frame = 0;
    std::vector<std::string> record;
};

TEST_F(SequenceTest, CallsFireOnTheFrameWhoseTimeReachesThem) {
    struct Case {
        const char* name;
        // The builder is handed the fixture because mark() is a member and the lambdas in the
        // table capture nothing.
        std::function<Sequence*(SequenceTest&)> build;
        float dt;
        int frames;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"call alone", [](SequenceTest& t) { return Sequence::create(t.mark("a")); }, kFrame, 3, {"a@1"}},
        {"after a delay", [](SequenceTest& t) { return Sequence::create(DelayTime::create(0.5f), t.mark("a")); },
         kFrame, 40, {"a@30"}},
        {"between two delays",
         [](SequenceTest& t) { return Sequence::create(DelayTime::create(0.2f), t.mark("a"), DelayTime::create(0.3f)); },
         kFrame, 40, {"a@12"}},
        {"zero-length parts in a row",
         [](SequenceTest& t) {
             // Parts of no length use up no time: the first delay ends on step 6, so both `a` and
             // `b` fire there, and `c` follows 0.1 s later on step 12.
             return Sequence::create(DelayTime::create(0.1f), DelayTime::create(0), t.mark("a"), MoveBy::create(0, {}),
                                     t.mark("b"), DelayTime::create(0.1f), t.mark("c"));
         },
         kFrame, 20, {"a@6", "b@6", "c@12"}},
        {"a frame that jumps every part",
         [](SequenceTest& t) {
             // One step of 1 s passes all 0.3 s of the sequence, and the calls must still fire
             // once each and in order.
             return Sequence::create(DelayTime::create(0.1f), t.mark("a"), DelayTime::create(0.1f), t.mark("b"),
                                     DelayTime::create(0.1f), t.mark("c"));
         },
         1.0f, 2, {"a@1", "b@1", "c@1"}},
        {"long frames land between calls",
         [](SequenceTest& t) {
             // Steps of 0.25 s reach 0.25, 0.5 and 0.75 s, so the call due at 0.3 s fires on step
             // 2 and the one due at 0.6 s on step 3.
             return Sequence::create(DelayTime::create(0.3f), t.mark("a"), DelayTime::create(0.3f), t.mark("b"));
         },
         0.25f, 4, {"a@2", "b@3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Record and counter belong to the fixture and would otherwise carry over from the case
        // before.
        record.clear();
        frame = 0;
        node->runAction(c.build(*this));
        run(c.frames, c.dt);
        EXPECT_EQ(record, c.expected);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(SequenceTest, EveryJumpedPartStillEndsAtItsFinalValue) {
    node->runAction(Sequence::create(MoveBy::create(0.1f, Vec2(10, 0)), ScaleTo::create(0.1f, 3),
                                     MoveBy::create(0.1f, Vec2(0, 10)), FadeTo::create(0.1f, 100),
                                     DelayTime::create(1)));
    // The step passes the four parts of 0.1 s and stops 0.05 s into the delay. Each skipped part
    // must still be started and finished, or its property would keep the old value.
    frames(1, 0.45f);
    EXPECT_EQ(node->getPosition(), Vec2(10, 10));
    EXPECT_FLOAT_EQ(node->getScale(), 3);
    EXPECT_EQ(node->getOpacity(), 100);
}

TEST_F(SequenceTest, APartStartsFromWhereThePartBeforeLeftTheNode) {
    // The MoveTo measures its distance only when its turn comes.
    node->runAction(Sequence::create(MoveBy::create(0.5f, Vec2(100, 0)), MoveTo::create(0.5f, Vec2(0, 0))));
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 100, 1e-3);
    // Now half way through the second part, from 100 back to 0. Had that move taken its start when
    // the sequence began, at x = 0, it would have had no distance to cover.
    frames(15);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-2);
    frames(15);
    EXPECT_NEAR(node->getPositionX(), 0, 1e-3);
}

TEST_F(SequenceTest, TheSlideInOfADialogEndsPlacedAndCallsBack) {
    // Eased move past the mark, settle, snap, call: the shape every dialog uses.
    node->setPosition(640, 0);
    bool called = false;
    node->runAction(Sequence::create(EaseInOut::create(MoveTo::create(0.2f, Vec2(-20, 0)), 2),
                                     MoveTo::create(0.2f, Vec2(0, 0)), Place::create(Vec2(0, 0)),
                                     CallFunc::create([&] { called = true; })));
    frames(6);
    // Half of the way from 640 to -20 is 640 - 330 = 310.
    EXPECT_NEAR(node->getPositionX(), 310, 0.5) << "half way at the eased midpoint";
    frames(6);
    EXPECT_NEAR(node->getPositionX(), -20, 1e-3);
    // This makes 23 of the 24 steps that the two moves of 0.2 s need; the snap and the call take
    // no time and fire on the step that ends the second move.
    frames(11);
    EXPECT_FALSE(called);
    frames(1);
    EXPECT_TRUE(called);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
}

TEST_F(SequenceTest, ANullPartFailsTheWholeSequence) {
    EXPECT_EQ(Sequence::create(DelayTime::create(1), static_cast<FiniteTimeAction*>(nullptr)), nullptr);
    // An empty list, unlike a null part, is valid: it gives a sequence of no length that finishes
    // on its first step.
    Sequence* empty = Sequence::create(std::vector<FiniteTimeAction*>{});
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getDuration(), 0);
    node->runAction(empty);
    EXPECT_EQ(framesUntilIdle(node), 1);
}

TEST_F(SequenceTest, ReverseRunsThePartsBackwardsInOppositeOrder) {
    node->setPosition(5, 5);
    auto* forward = Sequence::create(MoveBy::create(0.2f, Vec2(10, 0)), RotateBy::create(0.2f, 90),
                                     MoveBy::create(0.2f, Vec2(0, 20)));
    node->runAction(Sequence::create(forward, forward->reverse()));
    // Forward and back take 0.6 s each, which is 72 steps together.
    frames(72);
    EXPECT_EQ(node->getPosition(), Vec2(5, 5));
    EXPECT_FLOAT_EQ(node->getRotation(), 0);
    EXPECT_EQ(Sequence::create(MoveTo::create(1, Vec2()), DelayTime::create(1))->reverse(), nullptr)
        << "an absolute move has no way back";
}

TEST_F(SequenceTest, ACloneRunsOnAnotherNodeWithTheSameEffect) {
    Node* twin = makeNode();
    int calls = 0;
    auto* original = Sequence::create(MoveBy::create(0.2f, Vec2(30, 0)), CallFunc::create([&] { ++calls; }));
    node->runAction(original);
    twin->runAction(original->clone());
    frames(12);
    EXPECT_EQ(node->getPosition(), twin->getPosition());
    EXPECT_FLOAT_EQ(twin->getPositionX(), 30);
    // The clone holds a copy of the callback that refers to the same counter, so both runs add to
    // it.
    EXPECT_EQ(calls, 2);
}

TEST_F(SequenceTest, SpawnRunsPartsTogetherAndEndsEachOnItsOwnTime) {
    int calls = 0;
    node->runAction(Spawn::create(MoveBy::create(1, Vec2(60, 0)), ScaleTo::create(0.5f, 2),
                                  CallFunc::create([&] { ++calls; })));
    frames(1);
    EXPECT_EQ(calls, 1);
    frames(29);
    EXPECT_FLOAT_EQ(node->getScale(), 2);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    // The scale finished at 0.5 s, but the spawn lasts as long as its longest part and so is still
    // running.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 60, 1e-3);
    EXPECT_EQ(calls, 1) << "an instant part runs once, not once a frame";
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(SequenceTest, SpawnReverseEndsAllPartsTogether) {
    // Reversing mirrors the parts in time: the scale ended 0.5 s before the move did, so on the
    // way back it starts 0.5 s after it and both end on step 120.
    auto* spawn = Spawn::create(MoveBy::create(1, Vec2(60, 0)), ScaleBy::create(0.5f, 2));
    node->runAction(Sequence::create(spawn, spawn->reverse()));
    frames(60);
    EXPECT_FLOAT_EQ(node->getScale(), 2);
    frames(30);
    EXPECT_FLOAT_EQ(node->getScale(), 2) << "the reversed shorter part waits, then runs last";
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    frames(30);
    EXPECT_FLOAT_EQ(node->getScale(), 1);
    EXPECT_NEAR(node->getPositionX(), 0, 1e-3);
}

TEST_F(SequenceTest, RepeatRunsItsRoundsWithTheirCalls) {
    // A round of 0.1 s takes 6 steps, so three end on step 18 and only two have fired by step 17.
    // A step of 0.25 s holds two rounds and carries 0.05 s over; the second step then reaches 0.5
    // s, where the fifth round ends.
    struct Case {
        float round;
        unsigned times;
        float dt;
        int frames;     // frames to run
        int calls;      // calls expected by then
        bool done;
    } cases[] = {
        {0.1f, 3, kFrame, 17, 2, false},
        {0.1f, 3, kFrame, 18, 3, true},
        {0.1f, 0, kFrame, 1, 0, true},
        {0, 4, kFrame, 1, 4, true},            // instant rounds all fire on the first frame
        {0.1f, 5, 0.25f, 1, 2, false},         // long frames carry the rest into the next round
        {0.1f, 5, 0.25f, 2, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.round << " s × " << c.times << " after " << c.frames << " frames");
        int calls = 0;
        // The cast gives both branches of the conditional the same pointer type.
        FiniteTimeAction* round = c.round > 0
                                      ? static_cast<FiniteTimeAction*>(Sequence::create(
                                            DelayTime::create(c.round), CallFunc::create([&] { ++calls; })))
                                      : CallFunc::create([&] { ++calls; });
        node->runAction(Repeat::create(round, c.times));
        frames(c.frames, c.dt);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(node->getNumberOfRunningActions() == 0, c.done);
        // Unfinished rounds would go on calling into `calls`, which goes out of scope with this
        // pass of the loop.
        node->stopAllActions();
    }
}

TEST_F(SequenceTest, RepeatRestartsRelativeMovesFromWhereTheLastRoundEnded) {
    node->runAction(Repeat::create(MoveBy::create(0.1f, Vec2(10, 0)), 4));
    // 15 steps are two and a half rounds, so x is 10 + 10 + 5 = 25.
    frames(15);
    EXPECT_NEAR(node->getPositionX(), 25, 1e-3);
    frames(9);
    EXPECT_NEAR(node->getPositionX(), 40, 1e-3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(SequenceTest, FadeOutAndInForeverHasAFourSecondPeriod) {
    node->runAction(RepeatForever::create(Sequence::create(FadeOut::create(2), FadeIn::create(2))));
    // Each fade takes 120 steps. The last sample, at step 2400, is the end of the tenth period and
    // would reveal drift that builds up over the rounds.
    struct Sample {
        int frame;
        int opacity;
    } samples[] = {{60, 128}, {120, 0}, {180, 128}, {240, 255}, {300, 128}, {360, 0}, {480, 255}, {2400, 255}};
    int at = 0;
    for (const Sample& s : samples) {
        frames(s.frame - at);
        at = s.frame;
        EXPECT_NEAR(node->getOpacity(), s.opacity, 1) << "frame " << s.frame;
    }
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(SequenceTest, RepeatForeverCarriesTheRestOfALongFrame) {
    int calls = 0;
    node->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++calls; }))));
    frames(1, 0.25f);
    EXPECT_EQ(calls, 2);
    frames(3, 0.25f);
    // Four steps of 0.25 s make 1 s, which is ten rounds. Dropping the rest of each step would
    // give only 4 × 2 = 8 calls.
    EXPECT_EQ(calls, 10);
}

TEST_F(SequenceTest, StoppingARepeatForeverFromItsOwnCallEndsIt) {
    int calls = 0;
    // The loop is stopped by its tag because the callback is built before `loop` has its value.
    // The stop comes while the action is being stepped, so the action must cope with being removed
    // in the middle of its own update.
    Action* loop = RepeatForever::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&](Node* n) {
        if (++calls == 3) n->stopActionByTag(42);
    })));
    loop->setTag(42);
    node->runAction(loop);
    // One long frame would run many rounds; the stop inside the third must end them.
    frames(1, 1.0f);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

}  // namespace

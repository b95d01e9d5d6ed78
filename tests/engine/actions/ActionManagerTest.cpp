/*
 * Runs real actions on real nodes for a counted number of frames, then checks positions, action
 * counts and destruction to pin down how the action manager steps, pauses, stops and frees. Many
 * moves cover 60 units in 1 s, so at the default dt the x position reads as the number of frames
 * stepped. Each frame also drains the autorelease pool, which is why a test retains whatever it
 * still reads after its other holders let go. Probe nodes write to a log string when destroyed,
 * and the parameterised test uses that to tell whether a node outlived a change made during the
 * manager's own loop.
 */
#include "engine/actions/ActionManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ActionTestSupport.h"
#include "engine/actions/Actions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"

using namespace tp;
using actiontest::ActionTest;
using actiontest::kFrame;
using actiontest::Probe;

namespace {

class ActionManagerTest : public ActionTest {};

TEST_F(ActionManagerTest, AnIntervalActionEndsOnTheFrameItsSummedDtReachesItsDuration) {
    // The first step already counts its frame, so d seconds at 60 Hz are 60·d frames.
    struct Case {
        float seconds;
        float dt;
        int frames;
    } cases[] = {
        {0, kFrame, 1}, {0.1f, kFrame, 6}, {0.2f, kFrame, 12}, {0.8f, kFrame, 48}, {1, kFrame, 60},
        {2, kFrame, 120}, {2.5f, kFrame, 150}, {1, 0.25f, 4}, {1, 0.3f, 4},
    };
    // The node is shared by all cases and MoveBy is relative, so x goes back to 0 each time. With
    // 1 s at dt 0.3 the sum is 0.9 after three frames and 1.2 after the fourth, so the move ends
    // there, and x must be 120, not 144: the excess time is not applied.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s at dt " << c.dt);
        node->setPosition(0, 0);
        node->runAction(MoveBy::create(c.seconds, Vec2(120, 0)));
        EXPECT_EQ(framesUntilIdle(node, 1000, c.dt), c.frames);
        EXPECT_FLOAT_EQ(node->getPositionX(), 120);
    }
}

TEST_F(ActionManagerTest, TheFirstStepAdvancesByItsFramesDt) {
    node->runAction(MoveBy::create(1, Vec2(60, 0)));
    frames(1);
    EXPECT_NEAR(node->getPositionX(), 1, 1e-4);
    frames(29);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
}

TEST_F(ActionManagerTest, TagsFindAndStopTheRightActions) {
    // The actions repeat forever, so the counts below change only through the stop calls.
    auto run = [&](int tag) {
        Action* a = node->runAction(RepeatForever::create(DelayTime::create(1)));
        a->setTag(tag);
        return a;
    };
    Action* firstSeven = run(7);
    Action* secondSeven = run(7);
    run(8);
    run(9);
    EXPECT_EQ(node->getNumberOfRunningActions(), 4u);
    EXPECT_EQ(node->getActionByTag(7), firstSeven);
    EXPECT_EQ(node->getActionByTag(5), nullptr);

    node->stopActionByTag(7);  // only the first
    EXPECT_EQ(node->getNumberOfRunningActions(), 3u);
    EXPECT_EQ(node->getActionByTag(7), secondSeven);

    node->stopActionByTag(5);  // none: nothing happens
    EXPECT_EQ(node->getNumberOfRunningActions(), 3u);

    // This gives tag 7 two holders again, secondSeven and the new one. Removing both leaves the
    // actions tagged 8 and 9.
    run(7);
    node->stopAllActionsByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    EXPECT_NE(node->getActionByTag(8), nullptr);

    Node* other = makeNode();
    other->runAction(DelayTime::create(5))->setTag(8);
    // Leaves node's 9 and other's 8, the two the manager still counts.
    node->stopActionByTag(8);
    EXPECT_NE(other->getActionByTag(8), nullptr) << "a tag is per node";
    EXPECT_EQ(manager()->getNumberOfRunningActions(), 2u);
    other->stopAllActions();
    node->stopAllActions();
    EXPECT_EQ(manager()->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionManagerTest, StoppingAnActionCallsItsStopAndFreesIt) {
    // A Blink restores visibility in stop(): a cheap witness that stop ran.
    node->setVisible(true);
    Action* blink = node->runAction(Blink::create(1, 2));
    frames(5);
    EXPECT_FALSE(node->isVisible());
    // Taken before the stop because the manager's reference goes away there. Without it the count
    // and target would be read from a freed action.
    blink->retain();
    node->stopAction(blink);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(blink->referenceCount(), 1) << "the manager gave its reference back";
    EXPECT_EQ(blink->getTarget(), nullptr);
    blink->release();
}

TEST_F(ActionManagerTest, APausedTargetDoesNotAdvanceAndResumesWhereItStopped) {
    node->runAction(MoveBy::create(1, Vec2(60, 0)));
    frames(10);
    node->pause();
    EXPECT_TRUE(manager()->isTargetPaused(node));
    // If time passed during the pause, these 100 frames would finish the move at 60 instead of
    // leaving it at 10.
    frames(100);
    EXPECT_NEAR(node->getPositionX(), 10, 1e-3);
    node->resume();
    frames(10);
    EXPECT_NEAR(node->getPositionX(), 20, 1e-3);
}

TEST_F(ActionManagerTest, ANodeThatIsNotRunningHoldsItsActionsUntilItEnters) {
    // Built by hand because makeNode() enters the node at once, and this test needs it not yet
    // entered. The later 30 must come from the 30 frames after onEnter() alone; counting the held
    // frames too would give 60.
    Node* offstage = Node::create();
    offstage->retain();
    offstage->runAction(MoveBy::create(1, Vec2(60, 0)));
    frames(30);
    EXPECT_EQ(offstage->getPositionX(), 0);
    offstage->onEnter();
    frames(30);
    EXPECT_NEAR(offstage->getPositionX(), 30, 1e-3);
    offstage->onExit();
    offstage->cleanup();
    offstage->release();
}

// A node's pause is its own, whichever node ran actions before it: the manager keeps the
// records of nodes whose actions ended for the next nodes, and each takes the newcomer's state.
TEST_F(ActionManagerTest, ANewTargetTakesItsOwnPauseAfterAnotherTargetsActionsEnded) {
    Node* offstage = Node::create();
    offstage->retain();
    offstage->runAction(MoveBy::create(1, Vec2(60, 0)));
    // The target whose actions end here was paused, as it never entered; node, which is running,
    // comes next. The second half swaps the roles, so a leftover state would show in either
    // direction.
    offstage->stopAllActions();
    frames(1);
    node->runAction(MoveBy::create(1, Vec2(60, 0)));
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    EXPECT_FALSE(manager()->isTargetPaused(node));

    node->stopAllActions();
    frames(1);
    offstage->runAction(MoveBy::create(1, Vec2(60, 0)));
    frames(30);
    EXPECT_EQ(offstage->getPositionX(), 0);
    EXPECT_TRUE(manager()->isTargetPaused(offstage));
    EXPECT_EQ(manager()->getNumberOfRunningActionsInTarget(node), 0u);
    offstage->cleanup();
    offstage->release();
}

TEST_F(ActionManagerTest, AnActionAddedDuringTheFrameFirstStepsOnTheNext) {
    // Wherever it is added from, a new action gets its first dt on the frame after.
    Node* later = makeNode();
    // Covers two ways in: node is the target being stepped at that moment, while later has no
    // actions yet. A move that stepped in the same frame would already read 1 after the first
    // frame.
    node->runAction(CallFunc::create([&] {
        node->runAction(MoveBy::create(1, Vec2(60, 0)));
        later->runAction(MoveBy::create(1, Vec2(60, 0)));
    }));
    frames(1);
    EXPECT_EQ(node->getPositionX(), 0);
    EXPECT_EQ(later->getPositionX(), 0);
    frames(1);
    EXPECT_NEAR(node->getPositionX(), 1, 1e-4);
    EXPECT_NEAR(later->getPositionX(), 1, 1e-4);
}

TEST_F(ActionManagerTest, AnActionRunningElsewhereIsRefusedWithAnError) {
    std::vector<std::string> errors;
    // The sink captures the local vector by reference, so it has to be replaced before the test
    // returns.
    setLogSink([&](LogLevel level, const std::string& line) {
        if (level == LogLevel::Error) errors.push_back(line);
    });
    Node* other = makeNode();
    Action* move = node->runAction(MoveBy::create(1, Vec2(60, 0)));
    other->runAction(move);
    setLogSink(nullptr);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
    frames(60);
    EXPECT_NEAR(node->getPositionX(), 60, 1e-3) << "the first run is untouched";
    EXPECT_EQ(other->getPositionX(), 0);
}

TEST_F(ActionManagerTest, AFinishedActionCanRunAgain) {
    Action* move = MoveBy::create(0.5f, Vec2(30, 0));
    // Keeps the action alive between its two runs, when no node holds it. Each run adds 30, hence
    // 60.
    move->retain();
    node->runAction(move);
    framesUntilIdle(node);
    node->runAction(move);
    framesUntilIdle(node);
    EXPECT_FLOAT_EQ(node->getPositionX(), 60);
    move->release();
}

// What an action may do to its own world from inside its step. Each case runs
// on a node in a parent, with a second action behind it; ASan checks the rest.
struct Mischief {
    // Becomes the suffix of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    // running is the whole Sequence given to runAction, not the CallFunc inside it that makes the
    // call.
    std::function<void(Node* self, Node* parent, Action* running)> act;
    bool laterActionRuns;  // does the action queued after it still get this frame?
    bool nodeSurvivesFrame;  // is the node still alive when frame 3 ends?
};

class ActionManagerMischiefTest : public ActionTest, public testing::WithParamInterface<Mischief> {};

TEST_P(ActionManagerMischiefTest, IsSafeWhileTheManagerSteps) {
    const Mischief& m = GetParam();
    std::string log;
    Node* parent = Node::create();
    parent->retain();
    // Entered before the child is added, so that self is running and its actions are not held
    // paused.
    parent->onEnter();
    Probe* self = Probe::create(&log, "self");
    parent->addChild(self);

    // Declared apart from its assignment because the lambda captures it by reference and reads it
    // only in frame 3, when it is set.
    Action* first = nullptr;
    // The trailing delay keeps the sequence unfinished when the call fires, so StopsItself stops
    // an action that still has work left.
    first = Sequence::create(DelayTime::create(0.05f), CallFunc::create([&] { m.act(self, parent, first); }),
                             DelayTime::create(1));
    self->runAction(first);
    bool laterRan = false;
    self->runAction(Sequence::create(DelayTime::create(0.05f), CallFunc::create([&] { laterRan = true; })));

    frames(2);
    EXPECT_FALSE(laterRan);
    // Frame 3 reaches 0.05 s: the call fires inside the manager's loop.
    frames(1);
    EXPECT_EQ(laterRan, m.laterActionRuns);
    EXPECT_EQ(log.empty(), m.nodeSurvivesFrame) << log;
    // Two seconds is more than the 1.05 s the sequence needs, so what is left after this can only
    // be paused.
    frames(120);
    // A node nothing freed yet is held by its parent or by its paused actions.
    if (log.empty()) {
        // self is a plain pointer, and only the empty log shows that it may still be read.
        if (self->getParent()) self->removeFromParent();
        else self->stopAllActions();
        frames(1);
    }
    // One entry exactly: the node was destroyed, and only once.
    EXPECT_EQ(log, "~self ");
    EXPECT_EQ(manager()->getNumberOfRunningActions(), 0u);
    parent->onExit();
    parent->release();
}

// The second action still runs only in StopsItself; the other cases stop or pause everything on
// the target. The node dies within the frame only where its parent drops it with cleanup, since
// otherwise the parent or the actions still hold it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ActionManagerMischiefTest,
    testing::Values(
        Mischief{"StopsItself", [](Node* self, Node*, Action* a) { self->stopAction(a); }, true, true},
        Mischief{"StopsAllOfItsTarget", [](Node* self, Node*, Action*) { self->stopAllActions(); }, false, true},
        Mischief{"RemovesTargetWithCleanup", [](Node* self, Node*, Action*) { self->removeFromParent(); }, false,
                 false},
        // Without cleanup the node leaves the running tree paused; its actions hold it.
        Mischief{"RemovesTargetWithoutCleanup", [](Node* self, Node*, Action*) { self->removeFromParent(false); },
                 false, true},
        Mischief{"EmptiesTheParent", [](Node*, Node* parent, Action*) { parent->removeAllChildren(); }, false, false},
        Mischief{"StopsEveryAction",
                 [](Node*, Node*, Action*) { Director::getInstance()->getActionManager()->removeAllActions(); }, false,
                 true},
        Mischief{"PausesItsTarget", [](Node* self, Node*, Action*) { self->pause(); }, false, true}),
    [](const testing::TestParamInfo<Mischief>& param) { return param.param.name; });

TEST_F(ActionManagerTest, RemoveSelfFreesTheNodeAtTheEndOfItsFrame) {
    std::string log;
    Node* parent = Node::create();
    parent->retain();
    parent->onEnter();
    Probe* piece = Probe::create(&log, "piece");
    parent->addChild(piece);
    piece->runAction(Sequence::create(MoveBy::create(0.1f, Vec2(0, -76)), RemoveSelf::create()));
    // The 0.1 s move takes six frames. RemoveSelf must act in the sixth, the one in which the move
    // ends, and the node must be gone when that frame returns.
    frames(5);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    frames(1);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(log, "~piece ");
    parent->onExit();
    parent->release();
}

TEST_F(ActionManagerTest, ActionsKeepTheirTargetAliveUntilTheyEnd) {
    std::string log;
    // Not retained on purpose. After 30 frames, 0.5 s, the move ends and the node goes with it, so
    // loose must not be touched after the last step.
    Probe* loose = Probe::create(&log, "loose");
    loose->onEnter();
    loose->runAction(MoveBy::create(0.5f, Vec2(10, 0)));
    frames(29);
    EXPECT_EQ(log, "") << "only the manager holds it now";
    frames(1);
    EXPECT_EQ(log, "~loose ");
}

TEST_F(ActionManagerTest, RemoveAllActionsStopsEveryTarget) {
    Node* other = makeNode();
    node->runAction(MoveBy::create(1, Vec2(60, 0)));
    other->runAction(MoveBy::create(1, Vec2(60, 0)));
    other->runAction(FadeOut::create(1));
    EXPECT_EQ(manager()->getNumberOfRunningActions(), 3u);
    manager()->removeAllActions();
    EXPECT_EQ(manager()->getNumberOfRunningActions(), 0u);
    frames(10);
    EXPECT_EQ(node->getPositionX(), 0);
    EXPECT_EQ(other->getOpacity(), 255);
}

}  // namespace

TEST_F(ActionManagerTest, RemovingEveryActionOfATargetRemovesAllOfThem) {
    // Outside an update, and from inside one of the target's own actions; the
    // other target's actions all keep running.
    for (const int count : {1, 2, 3, 5}) {
        for (const bool inside : {false, true}) {
            SCOPED_TRACE(testing::Message() << count << " actions, removed " << (inside ? "inside" : "outside"));
            Node* other = makeNode();
            // The repeating actions capture these by reference, so both nodes must be emptied
            // before the loop body ends.
            int stepsHere = 0, stepsThere = 0;
            for (int k = 0; k < count; ++k) {
                node->runAction(RepeatForever::create(Sequence::create(
                    DelayTime::create(kFrame), CallFunc::create([&stepsHere] { ++stepsHere; }))));
                other->runAction(RepeatForever::create(Sequence::create(
                    DelayTime::create(kFrame), CallFunc::create([&stepsThere] { ++stepsThere; }))));
            }
            if (inside) {
                // Queued last, so the target's other actions have had their turn in the frame when
                // the list is emptied from within.
                node->runAction(CallFunc::create([this] { node->stopAllActions(); }));
                frames(1);
            } else {
                node->stopAllActions();
            }
            EXPECT_EQ(manager()->getNumberOfRunningActionsInTarget(node), 0u);
            // Drops the steps made during the removing frame, so that only later ones count.
            stepsHere = stepsThere = 0;
            frames(10);
            EXPECT_EQ(stepsHere, 0);
            // A loose lower bound, as the exact number of repeats per frame is not the point: with
            // 3 actions, 10 frames must give at least 15 calls.
            EXPECT_GE(stepsThere, 5 * count);
            other->stopAllActions();
        }
    }
}

/*
 * Drives Scheduler with simulated frames and checks when timers and per-frame updates fire, in
 * what order, and how they can be removed. Each test builds its own Scheduler, registers lambdas
 * that count or log into captured locals, then steps time by calling update. A timer is identified
 * by its target and key together, an update by its target alone. Several tests change the schedule
 * from inside a running callback, where the scheduler's own lists are in use.
 */
#include "engine/base/Scheduler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using tp::Scheduler;

namespace {

constexpr float kFrame = 1.0f / 60;

// Steps of a fixed length make a delay convert to a frame number: 1.0 s is 60 calls.
int runFrames(Scheduler& s, int frames) {
    for (int i = 0; i < frames; ++i) s.update(kFrame);
    return frames;
}

// Only the addresses matter: they tell one owner's timers from another's.
int targetA, targetB;

}  // namespace

TEST(Scheduler, OneShotFiresOnceAfterItsDelay) {
    Scheduler s;
    std::vector<int> firedAt;
    int frame = 0;
    // The lambda captures frame by reference, so it records the loop's current value at the moment
    // of the call; the loop runs on to 120 to catch a second firing.
    s.scheduleOnce([&](float) { firedAt.push_back(frame); }, &targetA, 0.5f, false, "once");
    for (frame = 1; frame <= 120; ++frame) s.update(kFrame);
    // 0.5 s at 60 frames a second: the 30th frame reaches the delay.
    ASSERT_EQ(firedAt.size(), 1u);
    EXPECT_EQ(firedAt[0], 30);
    EXPECT_FALSE(s.isScheduled("once", &targetA));
}

TEST(Scheduler, RepeatCountsAreCallsAfterTheFirst) {
    struct Case { int repeat; int expectedCalls; };
    // With interval 0 a timer fires on every frame, so 60 frames are enough for the finite counts
    // to run out, while the endless one is called 60 times.
    for (const Case c : {Case{0, 1}, Case{1, 2}, Case{4, 5}, Case{Scheduler::kRepeatForever, 60}}) {
        Scheduler s;
        int calls = 0;
        s.schedule([&](float) { ++calls; }, &targetA, 0, c.repeat, 0, false, "t");
        runFrames(s, 60);
        EXPECT_EQ(calls, c.expectedCalls) << "repeat " << c.repeat;
    }
}

TEST(Scheduler, IntervalTimerKeepsItsRateOverLongFramesWithoutBursts) {
    Scheduler s;
    int calls = 0;
    s.schedule([&](float) { ++calls; }, &targetA, 1.0f, Scheduler::kRepeatForever, 0, false, "tick");
    // The 600 steps add up a rounded 1/60, yet the tenth call must not slip past the last frame.
    runFrames(s, 600);  // ten seconds
    EXPECT_EQ(calls, 10);
    s.update(5.0f);  // one long frame fires once, not five times
    EXPECT_EQ(calls, 11);
}

TEST(Scheduler, UnscheduleFromInsideItsOwnCallback) {
    Scheduler s;
    int calls = 0;
    s.schedule([&](float) {
        ++calls;
        // Removes the timer whose callback is running. The other four frames must then add
        // nothing, so calls stays at 1.
        s.unschedule("self", &targetA);
    }, &targetA, 0, Scheduler::kRepeatForever, 0, false, "self");
    runFrames(s, 5);
    EXPECT_EQ(calls, 1);
}

TEST(Scheduler, TimerAddedDuringAnUpdateFirstFiresNextFrame) {
    Scheduler s;
    int inner = 0;
    bool added = false;
    s.scheduleUpdate([&](float) {
        // The flag lets the inner timer be added once; without it every frame would schedule the
        // same key and target again.
        if (!added) {
            added = true;
            s.schedule([&](float) { ++inner; }, &targetB, 0, Scheduler::kRepeatForever, 0, false, "inner");
        }
    }, &targetA, 0, false);
    s.update(kFrame);
    EXPECT_EQ(inner, 0);
    s.update(kFrame);
    EXPECT_EQ(inner, 1);
}

// An update runs where it is kept; one that replaces or removes itself, or adds so many
// updates that the list moves, finishes its call on its own captures all the same
// (under the sanitizers, a use after free would show here).
TEST(Scheduler, AnUpdateThatReplacesRemovesOrOutgrowsItselfFinishesItsCall) {
    Scheduler s;
    std::string log;
    // Sixty-four distinct addresses give sixty-four separate updates, enough to force the list to
    // grow. The values are never read.
    int others[64];
    auto self = std::make_shared<std::string>("first");  // a capture that lives in the callback
    s.scheduleUpdate([&, self](float) {
        // Replaces the entry whose callback is running now. The later read of *self uses a capture
        // stored in that callback, so the scheduler has to keep the old callback alive until it
        // returns.
        s.scheduleUpdate([&](float) { log += "second "; }, &targetA, 0, false);
        for (int& other : others) s.scheduleUpdate([](float) {}, &other, 1, false);
        log += *self + " ";
    }, &targetA, 0, false);
    int removals = 0;
    s.scheduleUpdate([&, self](float) {
        ++removals;
        // The same hazard by removal: self is read after the entry has been unscheduled.
        s.unscheduleUpdate(&targetB);
        log += "once(" + *self + ") ";
    }, &targetB, -1, false);
    runFrames(s, 3);
    // In frame one priority -1 runs first and logs "once(first) ", then priority 0 logs "first ".
    // Its replacement waits for the next frame, so frames two and three give one "second " each.
    EXPECT_EQ(log, "once(first) first second second ");
    EXPECT_EQ(removals, 1);
    EXPECT_EQ(self.use_count(), 1) << "the replaced and removed callbacks are gone";
}

TEST(Scheduler, UpdatesRunInPriorityOrderBeforeTimers) {
    Scheduler s;
    std::string order;
    // The timer is registered first and still has to run last, so the expected order cannot come
    // from registration order.
    s.schedule([&](float) { order += "T"; }, &targetA, 0, Scheduler::kRepeatForever, 0, false, "t");
    s.scheduleUpdate([&](float) { order += "2"; }, &targetB, 2, false);
    s.scheduleUpdate([&](float) { order += "1"; }, &targetA, -1, false);
    s.update(kFrame);
    EXPECT_EQ(order, "12T");
}

TEST(Scheduler, PausedTargetsWaitAndResumeWhereTheyStopped) {
    Scheduler s;
    int calls = 0;
    s.scheduleOnce([&](float) { ++calls; }, &targetA, 1.0f, false, "once");
    runFrames(s, 30);
    s.pauseTarget(&targetA);
    // Ten seconds pass while paused and none of it may count towards the delay. The 30 frames
    // before the pause and 29 after make 59, so the call comes on the next one, the 60th.
    runFrames(s, 600);
    EXPECT_EQ(calls, 0);
    s.resumeTarget(&targetA);
    runFrames(s, 29);
    EXPECT_EQ(calls, 0);
    runFrames(s, 1);
    EXPECT_EQ(calls, 1);
}

TEST(Scheduler, UnscheduleAllForTargetLeavesOthers) {
    Scheduler s;
    int a = 0, b = 0;
    s.schedule([&](float) { ++a; }, &targetA, 0, Scheduler::kRepeatForever, 0, false, "x");
    s.scheduleUpdate([&](float) { ++a; }, &targetA, 0, false);
    s.schedule([&](float) { ++b; }, &targetB, 0, Scheduler::kRepeatForever, 0, false, "x");
    s.unscheduleAllForTarget(&targetA);
    runFrames(s, 3);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 3);
}

TEST(Scheduler, TimeScaleStretchesDelays) {
    Scheduler s;
    // Each frame now counts as 2/60 s, so the 1.0 s delay is reached on frame 30 instead of frame
    // 60.
    s.setTimeScale(2);
    int calls = 0;
    s.scheduleOnce([&](float) { ++calls; }, &targetA, 1.0f, false, "once");
    runFrames(s, 29);
    EXPECT_EQ(calls, 0);
    runFrames(s, 1);
    EXPECT_EQ(calls, 1);
}

TEST(Scheduler, RemovingEveryTimerOfATargetRemovesAllOfThem) {
    // Outside an update, and from inside one of the target's own timers; the
    // other target's timers all keep running.
    for (const int count : {1, 2, 3, 5}) {
        for (const bool inside : {false, true}) {
            SCOPED_TRACE(testing::Message() << count << " timers, removed " << (inside ? "inside" : "outside"));
            Scheduler s;
            int firedA = 0, firedB = 0;
            for (int k = 0; k < count; ++k) {
                const std::string key = "t" + std::to_string(k);
                // Due on the second frame, so the first one can remove them.
                s.scheduleOnce([&](float) { ++firedA; }, &targetA, 2 * kFrame, false, key);
                s.scheduleOnce([&](float) { ++firedB; }, &targetB, 2 * kFrame, false, key);
            }
            if (inside) {
                // Delay 0 makes the remover fire on the first frame, one frame before the timers
                // it removes are due. It belongs to targetA too, so it also removes itself while
                // running.
                s.scheduleOnce([&](float) { s.unscheduleAllForTarget(&targetA); }, &targetA, 0, false, "remover");
                s.update(kFrame);
            } else {
                s.unscheduleAllForTarget(&targetA);
            }
            for (int k = 0; k < count; ++k) EXPECT_FALSE(s.isScheduled("t" + std::to_string(k), &targetA)) << k;
            runFrames(s, 10);
            EXPECT_EQ(firedA, 0);
            // The other target's timers share the same keys, so a removal that matched on the key
            // alone would lower this count.
            EXPECT_EQ(firedB, count);
        }
    }
}

TEST(Scheduler, UnscheduleAllStopsEveryTimerAndUpdate) {
    Scheduler s;
    int fired = 0;
    int updaters[5];
    // Keys "0" to "4" keep five timers apart on one target, but updates need a separate target
    // each, or a later one would replace an earlier one.
    for (int k = 0; k < 5; ++k) {
        s.schedule([&](float) { ++fired; }, &targetA, 0, Scheduler::kRepeatForever, 0, false, std::to_string(k));
        s.scheduleUpdate([&](float) { ++fired; }, &updaters[k], k, false);
    }
    s.unscheduleAll();
    runFrames(s, 5);
    EXPECT_EQ(fired, 0);
}

TEST(Scheduler, ACallbackWhoseDestructorRemovesTimersLeavesNoneBehind) {
    // A freed node's captured state unschedules the node's other timers while
    // the dead entries are swept; those are swept too, and none fires.
    Scheduler s;
    int fired = 0;
    // Unschedules targetB's timers when destroyed. The pointer starts null, so a Guard that was
    // never armed does nothing.
    struct Guard {
        Scheduler* s = nullptr;
        ~Guard() {
            if (s) s->unscheduleAllForTarget(&targetB);
        }
    };
    auto guard = std::make_shared<Guard>();
    guard->s = &s;
    for (int k = 0; k < 3; ++k)
        s.scheduleOnce([&](float) { ++fired; }, &targetB, 2 * kFrame, false, std::to_string(k));
    // The callback keeps a copy of the shared pointer. Its 10 s delay is far beyond the five
    // frames run, so it is there to be destroyed, not to fire.
    s.scheduleOnce([guard](float) {}, &targetA, 10, false, "holder");
    // The callback now holds the last reference, so ~Guard runs when the scheduler destroys that
    // callback and calls back into the same scheduler.
    guard.reset();
    s.unscheduleAllForTarget(&targetA);
    for (int k = 0; k < 3; ++k) EXPECT_FALSE(s.isScheduled(std::to_string(k), &targetB));
    runFrames(s, 5);
    EXPECT_EQ(fired, 0);
}

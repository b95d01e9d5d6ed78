// PeriodicTask on the desktop: its own thread runs the call every interval;
// stop() ends it without waiting an interval; a call may end the runs.
#include "engine/platform/PeriodicTask.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using tp::PeriodicTask;

namespace {

// Waits (2 s at most) until `count` reaches `least`.
bool reaches(const std::atomic<int>& count, int least) {
    for (int i = 0; i < 400 && count.load() < least; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return count.load() >= least;
}

}  // namespace

TEST(PeriodicTaskTest, RunsEveryIntervalUntilStoppedAndMayStartAgain) {
    PeriodicTask task;
    std::atomic<int> runs{0};
    ASSERT_TRUE(task.start(0.005, [&] { return ++runs, true; }));
    EXPECT_TRUE(task.isRunning());
    // A second start keeps the call that runs.
    std::atomic<int> other{0};
    EXPECT_FALSE(task.start(0.005, [&] { return ++other, true; }));
    EXPECT_TRUE(reaches(runs, 3));
    task.stop();
    EXPECT_FALSE(task.isRunning());
    const int stopped = runs.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(runs.load(), stopped);
    EXPECT_EQ(other.load(), 0);
    ASSERT_TRUE(task.start(0.005, [&] { return ++other, true; }));
    EXPECT_TRUE(reaches(other, 1));
}

TEST(PeriodicTaskTest, StopDoesNotWaitOutTheInterval) {
    // An hour between runs: a stop that waited for the next one would hang the test.
    PeriodicTask task;
    std::atomic<int> runs{0};
    ASSERT_TRUE(task.start(3600, [&] { return ++runs, true; }));
    task.stop();
    EXPECT_EQ(runs.load(), 0);
    // And the destructor of a running task stops it the same way.
    PeriodicTask running;
    ASSERT_TRUE(running.start(3600, [&] { return ++runs, true; }));
}

TEST(PeriodicTaskTest, ACallThatAnswersFalseEndsTheRuns) {
    PeriodicTask task;
    std::atomic<int> runs{0};
    ASSERT_TRUE(task.start(0.005, [&] { return ++runs < 2; }));
    EXPECT_TRUE(reaches(runs, 2));
    for (int i = 0; i < 400 && task.isRunning(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(task.isRunning());
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(runs.load(), 2);
}

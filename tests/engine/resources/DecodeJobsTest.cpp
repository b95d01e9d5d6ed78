#include "engine/resources/DecodeJobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

using namespace tp;

namespace {

// Every test leaves the shared jobs as the process found them.
class DecodeJobsTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { saved = jobs->workers(); }
    void TearDown() override { jobs->setWorkers(saved); }
    DecodeJobs* jobs = DecodeJobs::getInstance();
    int saved = 0;
};

}  // namespace

// However many workers there are (none, as in a browser build), every job runs exactly once,
// and waiting for one hands back its result, in whatever order the waits come.
TEST_P(DecodeJobsTest, EveryJobRunsOnceWhoeverTakesIt) {
    jobs->setWorkers(GetParam());
    constexpr int kJobs = 60;
    std::vector<std::atomic<int>> runs(kJobs);
    std::vector<std::thread::id> ranOn(kJobs);
    std::vector<DecodeJobs::Ticket> tickets;
    for (int i = 0; i < kJobs; ++i) {
        tickets.push_back(jobs->post([&, i] {
            ranOn[i] = std::this_thread::get_id();
            ++runs[i];
        }));
    }
    for (int i = kJobs - 1; i >= 0; --i) {
        jobs->wait(tickets[i]);
        EXPECT_TRUE(jobs->isOver(tickets[i]));
        EXPECT_EQ(runs[i].load(), 1) << "job " << i;
    }
    jobs->runQueued();
    for (int i = 0; i < kJobs; ++i) EXPECT_EQ(runs[i].load(), 1) << "job " << i;
    if (GetParam() == 0) {
        for (int i = 0; i < kJobs; ++i) EXPECT_EQ(ranOn[i], std::this_thread::get_id()) << "job " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Workers, DecodeJobsTest, ::testing::Values(0, 1, 3));

using DecodeJobsInline = DecodeJobsTest;

// Without workers nothing runs behind the main loop's back: the jobs wait for runQueued.
TEST_F(DecodeJobsInline, WithoutWorkersJobsWaitForTheLoopToRunThem) {
    jobs->setWorkers(0);
    int runs = 0;
    DecodeJobs::Ticket job = jobs->post([&] { ++runs; });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(jobs->isOver(job));
    EXPECT_EQ(runs, 0);
    jobs->runQueued();
    EXPECT_TRUE(jobs->isOver(job));
    EXPECT_EQ(runs, 1);
}

// A loop without workers can take the queue one job a frame, oldest first.
TEST_F(DecodeJobsInline, RunOneTakesTheOldestJobAndSaysWhenNoneWaits) {
    jobs->setWorkers(0);
    std::vector<int> order;
    DecodeJobs::Ticket first = jobs->post([&] { order.push_back(1); });
    DecodeJobs::Ticket second = jobs->post([&] { order.push_back(2); });
    EXPECT_TRUE(jobs->runOne());
    EXPECT_TRUE(jobs->isOver(first));
    EXPECT_FALSE(jobs->isOver(second));
    EXPECT_TRUE(jobs->runOne());
    EXPECT_FALSE(jobs->runOne());
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

// A job not begun can be called off and counts as over; one under way finishes regardless.
// finish() drops what is queued and returns only once the job under way is done.
TEST_F(DecodeJobsInline, CancelAndFinishDropOnlyWhatNobodyHasBegun) {
    jobs->setWorkers(1);
    std::promise<void> started, gate;
    std::shared_future<void> open = gate.get_future().share();
    std::atomic<int> first{0}, second{0}, third{0};
    DecodeJobs::Ticket busy = jobs->post([&] {
        started.set_value();
        open.wait();
        ++first;
    });
    DecodeJobs::Ticket called = jobs->post([&] { ++second; });
    DecodeJobs::Ticket dropped = jobs->post([&] { ++third; });
    started.get_future().wait();
    jobs->cancel(busy);  // under way: not called off
    jobs->cancel(called);
    EXPECT_TRUE(jobs->isOver(called));
    EXPECT_FALSE(jobs->isOver(busy));
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        gate.set_value();
    });
    jobs->finish();
    release.join();
    EXPECT_EQ(first.load(), 1);
    EXPECT_TRUE(jobs->isOver(busy));
    EXPECT_TRUE(jobs->isOver(dropped));
    jobs->wait(dropped);
    EXPECT_EQ(second.load(), 0);
    EXPECT_EQ(third.load(), 0);
    // The jobs still take work after finishing.
    int later = 0;
    jobs->wait(jobs->post([&] { ++later; }));
    EXPECT_EQ(later, 1);
}

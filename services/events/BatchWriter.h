// BatchWriter: one thread that owns the store and commits whatever requests are
// waiting as one transaction (a group commit). Thirty-two clients each waiting
// for their own disk sync would share one sync instead, so throughput grows with
// load while each request still gets its answer only once its batch is durable.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "services/events/EventStore.h"

class BatchWriter {
public:
    // Submissions in one transaction at most, so one group never holds the others up for long.
    static constexpr std::size_t kMaxGroupEvents = 20000;

    explicit BatchWriter(EventStore& store);
    // Stores what is queued, then stops the thread.
    ~BatchWriter();
    BatchWriter(const BatchWriter&) = delete;
    BatchWriter& operator=(const BatchWriter&) = delete;

    // Microseconds a group waits at most for the clients of the last one to come back.
    static constexpr int kGatherMicros = 3000;

    // A request handler says a submission is on its way (true), or that it will not come (false).
    void arriving(bool on) { on ? ++arriving_ : --arriving_; }
    // Blocks until the submission is committed (or failed). `announced`: arriving(true) was
    // said for it, and its arrival is counted off here. Any thread.
    StoreOutcome submit(const Submission& submission, std::string& error, bool announced = false);
    // Asks the store a trivial query, between two groups. Any thread.
    bool ping(std::string& error);

private:
    struct Waiting {
        const Submission* submission = nullptr;
        StoreOutcome outcome = StoreOutcome::Failed;
        std::string error;
        bool done = false;
    };
    void run();
    void gatherLocked(std::unique_lock<std::mutex>& lock);

    EventStore& store_;
    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable done_;
    std::deque<Waiting*> queue_;
    bool stopping_ = false;
    std::atomic<int> arriving_{0};
    std::size_t lastGroupSize_ = 0;
    std::mutex storeMutex_;  // the writer's group, or a ping
    std::thread thread_;
};

// BatchWriter: one thread that owns the store and commits whatever requests are
// waiting as one transaction (a group commit). Thirty-two clients each waiting
// for their own disk sync would share one sync instead, so throughput grows with
// load while each request still gets its answer only once its batch is durable.
#pragma once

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

    // Blocks until the submission is committed (or failed). Any thread.
    StoreOutcome submit(const Submission& submission, std::string& error);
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

    EventStore& store_;
    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable done_;
    std::deque<Waiting*> queue_;
    bool stopping_ = false;
    std::mutex storeMutex_;  // the writer's group, or a ping
    std::thread thread_;
};

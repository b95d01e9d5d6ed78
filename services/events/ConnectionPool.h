// ConnectionPool: the HTTP server's task queue. Every connection gets a thread of
// its own, up to kMaxConnections at once; further connections wait for a free one.
// A fixed pool of a few threads would let a handful of slow or half-open clients
// hold every thread while valid requests wait behind them; here they only hold
// their own thread until the read time-out ends them. Idle threads end after a while.
#pragma once

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

class ConnectionPool : public httplib::TaskQueue {
public:
    static constexpr std::size_t kMaxConnections = 1024;
    // Seconds an idle thread waits for another connection before it ends.
    static constexpr int kIdleSeconds = 30;

    explicit ConnectionPool(std::size_t maxThreads = kMaxConnections) : maxThreads_(maxThreads) {}
    ~ConnectionPool() override { shutdown(); }

    void enqueue(std::function<void()> task) override;
    // Runs what is queued, then waits for every thread to end.
    void shutdown() override;

private:
    void work();

    const std::size_t maxThreads_;
    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable ended_;
    std::deque<std::function<void()>> tasks_;
    std::size_t threads_ = 0;
    std::size_t idle_ = 0;
    bool stopping_ = false;
};

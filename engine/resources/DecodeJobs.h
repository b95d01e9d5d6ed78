// DecodeJobs: the one place start-up and the caches hand their decoding to, so
// it runs off the main loop. With threads, a few workers take the jobs in the
// order they came. Without them (a browser build has none, or setWorkers(0))
// the jobs wait until runQueued() on the main loop. Either way, waiting for a
// job nobody has begun runs it on the waiting thread, so nothing waits forever.
//
// A job must touch nothing the main thread changes while it runs: it reads
// files by the path resolved before it was posted, never through FileUtils,
// and leaves logging to whoever takes its result.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tp {

class DecodeJobs {
public:
    struct Job;
    using Ticket = std::shared_ptr<Job>;

    // Lives until exit, when it drops what is queued and joins its workers.
    static DecodeJobs* getInstance();

    // Queues `work`; a worker starts on it as soon as one is free.
    Ticket post(std::function<void()> work);
    // Returns once the job is over or was cancelled; runs it here if nobody has begun it.
    void wait(const Ticket& job);
    bool isOver(const Ticket& job) const;
    // Takes a job off the queue if nobody has begun it. A cancelled job counts as over.
    void cancel(const Ticket& job);
    // Runs every queued job on this thread: a loop without workers calls it before its first frame.
    void runQueued();
    // Runs the oldest queued job on this thread; false when none waited. A loop without
    // workers spreads the jobs posted after its first frame over its frames this way.
    bool runOne();
    // How many workers take jobs from now on (0: none). Lets the current ones finish first.
    void setWorkers(int count);
    int workers() const;
    // Drops what is queued, waits for the jobs under way and joins the workers.
    void finish();

private:
    DecodeJobs();
    void work();
    // Lets the workers finish the jobs under way and joins them; the queue stays.
    void joinWorkers();
    void runHere(const Ticket& job, std::unique_lock<std::mutex>& lock);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Ticket> queue_;
    std::vector<std::thread> threads_;
    int wanted_ = 0;
    bool stopping_ = false;
};

}  // namespace tp

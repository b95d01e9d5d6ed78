#include "services/events/BatchWriter.h"

#include <chrono>
#include <vector>

BatchWriter::BatchWriter(EventStore& store) : store_(store), thread_([this] { run(); }) {}

BatchWriter::~BatchWriter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    work_.notify_all();
    thread_.join();
}

StoreOutcome BatchWriter::submit(const Submission& submission, std::string& error, bool announced) {
    Waiting waiting;
    waiting.submission = &submission;
    std::unique_lock<std::mutex> lock(mutex_);
    if (announced) --arriving_;
    if (stopping_) {
        error = "the service is stopping";
        return StoreOutcome::Failed;
    }
    queue_.push_back(&waiting);
    work_.notify_one();
    done_.wait(lock, [&] { return waiting.done; });
    error = waiting.error;
    return waiting.outcome;
}

bool BatchWriter::ping(std::string& error) {
    std::lock_guard<std::mutex> lock(storeMutex_);
    return store_.ping(error);
}

// The clients of the last group are most likely sending their next batches right now: wait a
// moment for them (and for handlers still checking theirs), since one more disk sync costs
// more than the short wait. A lone client never waits.
void BatchWriter::gatherLocked(std::unique_lock<std::mutex>& lock) {
    if (lastGroupSize_ <= 1) return;
    // One more than last time: a group grows to as many clients as come back within the wait.
    const std::size_t wanted = lastGroupSize_ + 1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(kGatherMicros);
    work_.wait_until(lock, deadline, [&] { return stopping_ || (queue_.size() >= wanted && arriving_.load() == 0); });
}

void BatchWriter::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        work_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;
        gatherLocked(lock);
        std::vector<Waiting*> group;
        std::vector<const Submission*> submissions;
        std::size_t events = 0;
        while (!queue_.empty() && (group.empty() || events + queue_.front()->submission->events.size() <= kMaxGroupEvents)) {
            group.push_back(queue_.front());
            submissions.push_back(queue_.front()->submission);
            events += queue_.front()->submission->events.size();
            queue_.pop_front();
        }
        lastGroupSize_ = group.size();
        lock.unlock();
        std::vector<StoreOutcome> outcomes;
        std::string error;
        {
            std::lock_guard<std::mutex> store(storeMutex_);
            store_.storeGroup(submissions, outcomes, error);
        }
        lock.lock();
        for (std::size_t i = 0; i < group.size(); ++i) {
            group[i]->outcome = i < outcomes.size() ? outcomes[i] : StoreOutcome::Failed;
            if (group[i]->outcome == StoreOutcome::Failed) group[i]->error = error;
            group[i]->done = true;
        }
        done_.notify_all();
    }
}

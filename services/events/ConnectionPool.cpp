/*
 * Grows a set of detached threads on demand, with one mutex guarding the queue and the counts that
 * enqueue(), work() and shutdown() share.
 */
#include "services/events/ConnectionPool.h"

#include <chrono>
#include <thread>

void ConnectionPool::enqueue(std::function<void()> task) {
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
    // A notified thread counts as idle until it wakes, so idle threads are weighed against all
    // queued tasks: one idle and two queued starts another thread.
    if (idle_ >= tasks_.size() || threads_ >= maxThreads_) {
        work_.notify_one();
        return;
    }
    ++threads_;
    // Detached: shutdown() waits for the count of running threads instead of joining each.
    std::thread([this] { work(); }).detach();
}

void ConnectionPool::shutdown() {
    std::unique_lock<std::mutex> lock(mutex_);
    stopping_ = true;
    work_.notify_all();
    ended_.wait(lock, [&] { return threads_ == 0; });
}

void ConnectionPool::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        ++idle_;
        bool woke = work_.wait_for(lock, std::chrono::seconds(kIdleSeconds),
                                   [&] { return stopping_ || !tasks_.empty(); });
        --idle_;
        // Stopping alone does not end a thread; the queue must be empty too.
        if (tasks_.empty() && (stopping_ || !woke)) break;
        if (tasks_.empty()) continue;
        std::function<void()> task = std::move(tasks_.front());
        tasks_.pop_front();
        lock.unlock();
        task();
        lock.lock();
    }
    --threads_;
    ended_.notify_all();
}

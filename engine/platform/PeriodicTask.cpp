/*
 * Runs the call on one owned thread that sleeps on a condition variable between runs. The loop
 * ends when stop() raises a flag or the call returns false; stop() then joins the thread. The
 * mutex guards both flags but is not held during the call.
 */
#include "engine/platform/PeriodicTask.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace tp {

struct PeriodicTask::State {
    mutable std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    bool running = false;  // false once the call asked to end the runs
    std::thread thread;
};

PeriodicTask::PeriodicTask() : state_(std::make_unique<State>()) {}

PeriodicTask::~PeriodicTask() { stop(); }

bool PeriodicTask::start(double intervalSeconds, Call call) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    // A thread that stop() ended was joined, so a new one may take its place.
    if (state_->thread.joinable()) return false;
    state_->stopping = false;
    state_->running = true;
    State* state = state_.get();
    state->thread = std::thread([state, intervalSeconds, call = std::move(call)] {
        const auto interval = std::chrono::duration<double>(intervalSeconds);
        for (;;) {
            {
                std::unique_lock<std::mutex> wait(state->mutex);
                // True only when stopping is set; a time-out falls through to the call.
                if (state->wake.wait_for(wait, interval, [state] { return state->stopping; })) return;
            }
            if (!call()) {
                std::lock_guard<std::mutex> done(state->mutex);
                // The thread stays joinable, so start() refuses until stop() has joined it.
                state->running = false;
                return;
            }
        }
    });
    return true;
}

void PeriodicTask::stop() {
    {
        // Without the lock, the flag could change between the thread's check and its sleep, and
        // the notify would be missed.
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->stopping = true;
    }
    state_->wake.notify_all();
    if (state_->thread.joinable()) state_->thread.join();
}

bool PeriodicTask::isRunning() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->running && !state_->stopping;
}

}  // namespace tp

#include "engine/render/RowBands.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace tp {

namespace {
// How long a woken helper waits awake for bands that do not come.
constexpr std::chrono::milliseconds kAwakeLimit{4};
}  // namespace

RowBands::RowBands() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    count_ = 1;
#else
    // Half the cores at most: headless programs often run several at once (tests, the level lab).
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    count_ = std::clamp(cores / 2, 1, 4);
#endif
}

RowBands* RowBands::getInstance() {
    static RowBands* bands = [] {
        auto* made = new RowBands;
        // A thread still waiting while the process exits can hang the leak checker.
        std::atexit([] { getInstance()->stop(); });
        return made;
    }();
    return bands;
}

void RowBands::takeBands() {
    for (int band = next_.fetch_add(1); band < bands_; band = next_.fetch_add(1)) (*work_)(band, bands_);
}

void RowBands::run(int bands, const std::function<void(int, int)>& work) {
    if (bands <= 0) return;
    if (count_ <= 1 || bands == 1) {
        for (int band = 0; band < bands; ++band) work(band, bands);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        while (static_cast<int>(helpers_.size()) < count_ - 1) helpers_.emplace_back(&RowBands::help, this);
        work_ = &work;
        bands_ = bands;
        next_ = 0;
        ++round_;
        ++running_;
    }
    changed_.notify_all();
    takeBands();
    std::unique_lock<std::mutex> lock(mutex_);
    --running_;
    // Helpers that woke late find nothing left and leave at once; wait only for bands under way.
    changed_.wait(lock, [&] { return running_ == 0; });
    work_ = nullptr;
    bands_ = 0;
}

void RowBands::help() {
    unsigned long seen = 0, seenWakeups = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stopping_ || round_ != seen || wakeups_ != seenWakeups; });
        if (stopping_) break;
        if (round_ == seen) {
            // Woken ahead of the frame's bands.
            seenWakeups = wakeups_;
            waitAwake(lock, seen);
            continue;
        }
        seen = round_;
        if (!work_) continue;  // that round is over already
        ++running_;
        lock.unlock();
        takeBands();
        lock.lock();
        if (--running_ == 0) changed_.notify_all();
        // The same frame may hand out more bands.
        if (awake_) waitAwake(lock, seen);
    }
    lock.unlock();
    SDL_TLSCleanup();
}

void RowBands::waitAwake(std::unique_lock<std::mutex>& lock, unsigned long seen) {
    lock.unlock();
    const auto start = std::chrono::steady_clock::now();
    while (awake_ && round_ == seen && !stopping_ && std::chrono::steady_clock::now() - start < kAwakeLimit)
        std::this_thread::yield();
    lock.lock();
}

void RowBands::wake() {
    if (count_ <= 1 || !wakeAhead_) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        while (static_cast<int>(helpers_.size()) < count_ - 1) helpers_.emplace_back(&RowBands::help, this);
        awake_ = true;
        ++wakeups_;
    }
    changed_.notify_all();
}

void RowBands::rest() { awake_ = false; }

void RowBands::setCount(int count) {
    stop();
    count_ = std::max(count, 1);
}

void RowBands::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& helper : helpers_) helper.join();
    std::lock_guard<std::mutex> lock(mutex_);
    helpers_.clear();
    stopping_ = false;
    awake_ = false;
}

}  // namespace tp

#include "engine/resources/DecodeJobs.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

namespace tp {

struct DecodeJobs::Job {
    enum class State { Queued, Running, Over };
    State state = State::Queued;
    std::function<void()> work;
};

namespace {

int defaultWorkers() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return 0;
#else
    // Two sheets and the start picture decode side by side at start-up; more would only
    // compete with the main thread, which is opening the window meanwhile.
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores - 1, 1, 3);
#endif
}

// SDL learns the CPU's features and picks its blitters lazily, with no guard: the main thread
// has it do so once, with the conversion picture decodes end in, before any worker can.
void primeSdl() {
    SDL_Surface* one = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* rgba = one ? SDL_ConvertSurfaceFormat(one, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(one);
}

}  // namespace

DecodeJobs::DecodeJobs() : wanted_(defaultWorkers()) {}

DecodeJobs* DecodeJobs::getInstance() {
    static DecodeJobs* jobs = [] {
        auto* made = new DecodeJobs;  // outlives the caches freed at exit
        // A thread still ending while the process exits can hang the leak checker.
        std::atexit([] { getInstance()->finish(); });
        return made;
    }();
    return jobs;
}

DecodeJobs::Ticket DecodeJobs::post(std::function<void()> work) {
    auto job = std::make_shared<Job>();
    job->work = std::move(work);
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(job);
    if (static_cast<int>(threads_.size()) < wanted_) {
        if (threads_.empty()) primeSdl();
        threads_.emplace_back(&DecodeJobs::work, this);
    }
    changed_.notify_all();
    return job;
}

void DecodeJobs::runHere(const Ticket& job, std::unique_lock<std::mutex>& lock) {
    job->state = Job::State::Running;
    std::function<void()> work = std::move(job->work);
    lock.unlock();
    work();
    work = nullptr;  // what it captured goes before the job counts as over
    lock.lock();
    job->state = Job::State::Over;
    changed_.notify_all();
}

void DecodeJobs::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (stopping_) break;
        Ticket job = queue_.front();
        queue_.pop_front();
        runHere(job, lock);
    }
    lock.unlock();
    // SDL frees what it keeps per thread (the error text) only when the thread asks.
    SDL_TLSCleanup();
}

void DecodeJobs::wait(const Ticket& job) {
    if (!job) return;
    std::unique_lock<std::mutex> lock(mutex_);
    if (job->state == Job::State::Queued) {
        queue_.erase(std::find(queue_.begin(), queue_.end(), job));
        runHere(job, lock);
        return;
    }
    changed_.wait(lock, [&] { return job->state == Job::State::Over; });
}

bool DecodeJobs::isOver(const Ticket& job) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !job || job->state == Job::State::Over;
}

void DecodeJobs::cancel(const Ticket& job) {
    if (!job) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (job->state != Job::State::Queued) return;
    queue_.erase(std::find(queue_.begin(), queue_.end(), job));
    job->work = nullptr;
    job->state = Job::State::Over;
    changed_.notify_all();
}

void DecodeJobs::runQueued() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!queue_.empty()) {
        Ticket job = queue_.front();
        queue_.pop_front();
        runHere(job, lock);
    }
}

bool DecodeJobs::runOne() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (queue_.empty()) return false;
    Ticket job = queue_.front();
    queue_.pop_front();
    runHere(job, lock);
    return true;
}

void DecodeJobs::joinWorkers() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        changed_.notify_all();
    }
    for (std::thread& thread : threads_) thread.join();
    std::lock_guard<std::mutex> lock(mutex_);
    threads_.clear();
    stopping_ = false;
}

void DecodeJobs::setWorkers(int count) {
    joinWorkers();
    std::lock_guard<std::mutex> lock(mutex_);
    wanted_ = std::max(count, 0);
    // What was queued meanwhile still needs someone to take it.
    for (std::size_t i = 0; i < queue_.size() && static_cast<int>(threads_.size()) < wanted_; ++i) {
        if (threads_.empty()) primeSdl();
        threads_.emplace_back(&DecodeJobs::work, this);
    }
}

int DecodeJobs::workers() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return wanted_;
}

void DecodeJobs::finish() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const Ticket& job : queue_) {
            job->state = Job::State::Over;
            job->work = nullptr;
        }
        queue_.clear();
    }
    joinWorkers();  // wakes whoever waits for a dropped job too
}

}  // namespace tp

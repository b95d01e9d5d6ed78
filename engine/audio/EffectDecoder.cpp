#include "engine/audio/EffectDecoder.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace tp {

void EffectDecoder::add(const std::string& name, const std::string& file) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (asked_.count(name)) return;
    asked_[name] = true;
    queue_.emplace_back(name, file);
    stopping_ = false;
    if (!worker_.joinable()) worker_ = std::thread(&EffectDecoder::work, this);
    changed_.notify_all();
}

bool EffectDecoder::has(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return asked_.count(name) != 0;
}

std::vector<std::string> EffectDecoder::names(bool finishedOnly) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out;
    for (const auto& entry : asked_)
        if (!finishedOnly || done_.count(entry.first)) out.push_back(entry.first);
    return out;
}

Mix_Chunk* EffectDecoder::take(const std::string& name, std::string& error) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!asked_.count(name)) {
        error = "it was never queued";
        return nullptr;
    }
    changed_.wait(lock, [&] { return done_.count(name) != 0; });
    Result result = done_[name];
    done_.erase(name);
    asked_.erase(name);
    error = result.error;
    return result.chunk;
}

void EffectDecoder::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        if (queue_.empty()) {
            changed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            continue;
        }
        const std::pair<std::string, std::string> job = queue_.front();
        queue_.pop_front();
        lock.unlock();
        Result result;
        result.chunk = Mix_LoadWAV(job.second.c_str());
        if (!result.chunk) result.error = Mix_GetError();  // SDL keeps the error per thread
        lock.lock();
        done_[job.first] = result;
        changed_.notify_all();
    }
    lock.unlock();
    // SDL frees what it keeps per thread (the error text) only when the thread asks.
    SDL_TLSCleanup();
}

void EffectDecoder::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        changed_.notify_all();
    }
    if (worker_.joinable()) worker_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& entry : done_) {
        if (entry.second.chunk) Mix_FreeChunk(entry.second.chunk);
    }
    done_.clear();
    queue_.clear();
    asked_.clear();
}

}  // namespace tp

/*
 * Turns sound files into mixer chunks through DecodeJobs. add() posts a job that fills a shared
 * Result, and take() waits for that job before it reads the Result and passes the chunk on. The
 * jobs touch their own Result and the load lock but not pending_, which therefore needs no lock.
 */
#include "engine/audio/EffectDecoder.h"

#include <SDL_mixer.h>

namespace tp {

std::unique_lock<std::mutex> EffectDecoder::lockMixerLoads() {
    static std::mutex loads;
    return std::unique_lock<std::mutex>(loads);
}

EffectDecoder::Result::~Result() {
    // Runs when the last holder of the Result lets go, so a chunk that take() has handed over must
    // be nulled there first.
    if (chunk) Mix_FreeChunk(chunk);
}

void EffectDecoder::add(const std::string& name, const std::string& file) {
    if (pending_.count(name)) return;
    auto result = std::make_shared<Result>();
    DecodeJobs::Ticket job = DecodeJobs::getInstance()->post([result, file] {
        auto lock = lockMixerLoads();
        result->chunk = Mix_LoadWAV(file.c_str());
        // SDL keeps the error text per thread, so it is read here.
        result->error = result->chunk ? std::string() : std::string(Mix_GetError());
    });
    pending_[name] = Pending{job, result};
}

std::vector<std::string> EffectDecoder::names(bool finishedOnly) const {
    std::vector<std::string> out;
    // The names come out sorted, as the map holds them, not in the order they were queued.
    for (const auto& entry : pending_)
        if (!finishedOnly || DecodeJobs::getInstance()->isOver(entry.second.job)) out.push_back(entry.first);
    return out;
}

Mix_Chunk* EffectDecoder::take(const std::string& name, std::string& error) {
    auto found = pending_.find(name);
    if (found == pending_.end()) {
        error = "it was never queued";
        return nullptr;
    }
    // Copied because the erase destroys the entry; the copy keeps the Result alive through the
    // wait.
    Pending pending = found->second;
    pending_.erase(found);
    DecodeJobs::getInstance()->wait(pending.job);
    Mix_Chunk* chunk = pending.result->chunk;
    pending.result->chunk = nullptr;
    error = pending.result->error;
    return chunk;
}

void EffectDecoder::stop() {
    DecodeJobs* jobs = DecodeJobs::getInstance();
    // Cancelling everything before the first wait keeps queued decodes from starting while a
    // running one finishes.
    for (auto& entry : pending_) jobs->cancel(entry.second.job);
    for (auto& entry : pending_) jobs->wait(entry.second.job);
    pending_.clear();  // frees the chunks nobody took
}

}  // namespace tp

// EffectDecoder: decodes sound effects as DecodeJobs, in the order they were
// asked for, so preloading fifty effects costs the main thread nothing; take()
// hands a decoded effect over, waiting for it (or decoding it there) first if
// need be. The jobs never log: take() returns the error for the main thread.
// Main thread only, apart from the jobs themselves.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/resources/DecodeJobs.h"

struct Mix_Chunk;

namespace tp {

class EffectDecoder {
public:
    EffectDecoder() = default;
    ~EffectDecoder() { stop(); }
    EffectDecoder(const EffectDecoder&) = delete;
    EffectDecoder& operator=(const EffectDecoder&) = delete;

    // SDL sets up its audio converters lazily and unguarded, and SDL_mixer's
    // decoders share state: every load through SDL_mixer, on any thread, holds this.
    static std::unique_lock<std::mutex> lockMixerLoads();

    // Queues `file` (a full path) under `name`; a name already queued is kept.
    void add(const std::string& name, const std::string& file);
    bool has(const std::string& name) const { return pending_.count(name) != 0; }
    // The names queued whose decode is over (`finishedOnly`), or all of them.
    std::vector<std::string> names(bool finishedOnly) const;
    // The decoded effect (the caller owns it) or null with `error` set.
    Mix_Chunk* take(const std::string& name, std::string& error);
    // Drops the decodes not begun, lets the ones under way finish and frees what
    // was not taken. The mixer must stay open until it returns.
    void stop();

private:
    struct Result {
        ~Result();
        Mix_Chunk* chunk = nullptr;  // the job's, until it is over
        std::string error = "its decoding was dropped before it began";
    };
    struct Pending {
        DecodeJobs::Ticket job;
        std::shared_ptr<Result> result;
    };
    std::map<std::string, Pending> pending_;  // every name queued and not yet taken
};

}  // namespace tp

// EffectDecoder: decodes sound effects on one worker thread, in the order they
// were asked for, so preloading fifty effects costs the main thread nothing;
// take() hands a decoded effect over, waiting for it first if need be. The
// worker never logs: take() returns the error for the main thread to report.
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct Mix_Chunk;

namespace tp {

class EffectDecoder {
public:
    EffectDecoder() = default;
    ~EffectDecoder() { stop(); }
    EffectDecoder(const EffectDecoder&) = delete;
    EffectDecoder& operator=(const EffectDecoder&) = delete;

    // Queues `file` (a full path) under `name`; a name already queued is kept.
    void add(const std::string& name, const std::string& file);
    bool has(const std::string& name) const;
    // The names queued whose decode is over (`finishedOnly`), or all of them.
    std::vector<std::string> names(bool finishedOnly) const;
    // The decoded effect (the caller owns it) or null with `error` set.
    Mix_Chunk* take(const std::string& name, std::string& error);
    // Lets the decode under way finish, drops the queue and frees what was not taken.
    // The mixer must stay open until it returns.
    void stop();

private:
    struct Result {
        Mix_Chunk* chunk = nullptr;
        std::string error;
    };
    void work();

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::pair<std::string, std::string>> queue_;  // name, file
    std::map<std::string, Result> done_;
    std::map<std::string, bool> asked_;  // every name queued and not yet taken
    std::thread worker_;
    bool stopping_ = false;
};

}  // namespace tp

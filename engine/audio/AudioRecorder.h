// AudioRecorder: the list of everything asked of the AudioEngine, for tests
// and the headless driver. It keeps the newest kLimit entries, so a long
// desktop session that nobody reads does not grow without bound.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace tp {

struct AudioRecord {
    enum class Kind {
        PreloadMusic,
        PlayMusic,
        PauseMusic,
        ResumeMusic,
        StopMusic,
        PreloadEffect,
        PlayEffect,
        StopEffect,
        StopAllEffects,
    };
    Kind kind;
    std::string path;      // as the caller named it; empty where there is none
    bool loop = false;
    unsigned id = 0;       // effect id for PlayEffect / StopEffect
    bool missing = false;  // the file could not be found or read: nothing sounded
};

const char* toString(AudioRecord::Kind kind);

class AudioRecorder {
public:
    static constexpr std::size_t kLimit = 4096;

    void add(AudioRecord record);
    std::vector<AudioRecord> records() const { return {records_.begin(), records_.end()}; }
    std::vector<AudioRecord> take();
    void clear() { records_.clear(); }
    // Removes the effect plays and returns their paths in order; other entries stay.
    std::vector<std::string> takePlayedEffects();

private:
    std::deque<AudioRecord> records_;
};

}  // namespace tp

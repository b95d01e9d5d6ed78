/*
 * Keeps the log as a queue with the oldest entry first: add() appends at the back, take() hands
 * over the whole queue and takePlayedEffects() just the effect plays. Both remove what they
 * return, so two readers of one recorder would each see only part of it.
 */
#include "engine/audio/AudioRecorder.h"

namespace tp {

const char* toString(AudioRecord::Kind kind) {
    switch (kind) {
    case AudioRecord::Kind::PreloadMusic: return "preloadMusic";
    case AudioRecord::Kind::PlayMusic: return "playMusic";
    case AudioRecord::Kind::PauseMusic: return "pauseMusic";
    case AudioRecord::Kind::ResumeMusic: return "resumeMusic";
    case AudioRecord::Kind::StopMusic: return "stopMusic";
    case AudioRecord::Kind::PreloadEffect: return "preloadEffect";
    case AudioRecord::Kind::PlayEffect: return "playEffect";
    case AudioRecord::Kind::StopEffect: return "stopEffect";
    case AudioRecord::Kind::StopAllEffects: return "stopAllEffects";
    }
    // Reached only by a value outside the enumerators; a new kind without a case above prints as
    // "?".
    return "?";
}

void AudioRecorder::add(AudioRecord record) {
    // Makes room before the push, so the 4097th entry pushes out the first and the size stays at
    // kLimit.
    if (records_.size() == kLimit) records_.pop_front();
    records_.push_back(std::move(record));
}

std::vector<AudioRecord> AudioRecorder::take() {
    std::vector<AudioRecord> out(records_.begin(), records_.end());
    records_.clear();
    return out;
}

std::vector<std::string> AudioRecorder::takePlayedEffects() {
    std::vector<std::string> played;
    std::deque<AudioRecord> kept;
    for (AudioRecord& r : records_) {
        if (r.kind == AudioRecord::Kind::PlayEffect) {
            // Only the path survives: the id, loop and missing flags go with the record, so a play
            // whose file was missing is listed like the others.
            played.push_back(std::move(r.path));
        } else {
            kept.push_back(std::move(r));
        }
    }
    records_.swap(kept);
    return played;
}

}  // namespace tp

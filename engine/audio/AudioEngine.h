// AudioEngine: background music and sound effects over SDL_mixer.
//
// The device opens on first use (or at beginOpenDevice): the system's driver (or
// SDL_AUDIODRIVER), else SDL's dummy driver, else none at all, and the game goes on silently.
// Whatever the device, every call is written to the recorder, and effect ids
// are handed out the same way, so game logic and tests behave alike with and
// without sound. A file that cannot be found or read logs one error naming
// it (once per file) and its plays are recorded as missing.
// Paths are relative to the Resources folder unless absolute. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioRecorder.h"
#include "engine/audio/EffectDecoder.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace tp {

class AudioEngine {
public:
    static AudioEngine* getInstance();

    // --- device ----------------------------------------------------------
    // Tries each driver in turn ("" = SDL's own choice); returns false when
    // none opened and the engine is silent. Closes a device already open.
    bool openDevice(const std::vector<std::string>& drivers = {"", "dummy"});
    // The same for start-up, except that a driver which starts and then finds no device is
    // let go on a thread of its own (SDL's ALSA driver takes 100 ms to stop), and the drivers
    // after it are tried when a sound call first needs the device, or at finishOpening().
    void beginOpenDevice(const std::vector<std::string>& drivers = {"", "dummy"});
    // Waits for a driver being let go and tries the ones left; true when a device is open.
    bool finishOpening();
    // Frees every sound and closes the device; the next call opens it again.
    void closeDevice();
    // Until finishOpening() the engine counts as silent while a driver is being let go.
    bool isSilent() const { return driver_.empty(); }
    // The SDL driver in use ("dummy", "pulseaudio", ...), empty when silent.
    const std::string& getDriverName() const { return driver_; }

    // --- music -----------------------------------------------------------
    void preloadBackgroundMusic(const std::string& path);
    void playBackgroundMusic(const std::string& path, bool loop = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void stopBackgroundMusic();
    // Started, not stopped, not paused, and (unless looping) not yet over.
    bool isBackgroundMusicPlaying() const;
    // 0 (mute) to 1 (full); default 1.
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }

    // --- effects ---------------------------------------------------------
    // Decodes on a worker thread; the first play of it waits for that decode, so
    // a preloaded effect is always ready when it plays.
    void preloadEffect(const std::string& path);
    // Returns the play's id (never 0), also when nothing could sound.
    unsigned playEffect(const std::string& path, bool loop = false);
    // Stops that play if it still sounds; an old or unknown id does nothing.
    void stopEffect(unsigned id);
    void stopAllEffects();
    // 0 (mute) to 1 (full), for every effect; default 1.
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }

    // --- files and recorder ----------------------------------------------
    using PathResolver = std::function<std::string(const std::string&)>;
    // Null restores the default: $TUMBLEPLUM_RESOURCES, else the built-in Resources folder.
    void setPathResolver(PathResolver resolver) { resolver_ = std::move(resolver); }
    std::string fullPath(const std::string& path) const;
    AudioRecorder& getRecorder() { return recorder_; }
    // The effects played since the last call (for the headless `state` line).
    std::vector<std::string> takePlayedEffects() { return recorder_.takePlayedEffects(); }

    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

private:
    AudioEngine() = default;
    struct Channel {
        unsigned id = 0;
        std::string path;
    };

    enum class Outcome { Opened, Failed, Releasing };
    void ensureOpen();
    bool tryDrivers(const std::vector<std::string>& drivers, bool releaseInBackground);
    Outcome openWith(const std::string& driver, bool releaseInBackground);
    // Opens the mixer on the driver SDL has started; false (logged) when it finds no device.
    bool openMixer();
    // Null when the file is missing, unreadable or the engine is silent; *missing tells which.
    Mix_Chunk* loadEffect(const std::string& path, bool* missing);
    Mix_Music* loadMusic(const std::string& path, bool* missing);
    // The cache lookup, file checks and error reports both loads share.
    template <typename Sound, typename Decode>
    Sound* loadCached(std::map<std::string, Sound*>& cache, const std::string& path, bool* missing,
                      const char* kind, Decode decode);
    bool fileExists(const std::string& path, const std::string& full);
    void reportOnce(const std::string& path, const std::string& message);
    void record(AudioRecord::Kind kind, const std::string& path = {}, bool loop = false, unsigned id = 0,
                bool missing = false);

    bool attempted_ = false;
    std::string driver_;
    // A driver that found no device, stopping on this thread; SDL's audio subsystem stays
    // counted meanwhile, so the drivers left start by name under the same count.
    std::thread releasing_;
    std::vector<std::string> driversLeft_;
    PathResolver resolver_;
    AudioRecorder recorder_;

    // Moves a decode begun by preloadEffect into effects_ (or unreadable_), waiting for it.
    void takeDecoded(const std::string& path);
    // Takes every decode that is over (all of them, waiting, with `waitForAll`),
    // so a broken file is reported even if it never plays.
    void collectDecoded(bool waitForAll);

    EffectDecoder decoder_;
    std::map<std::string, Mix_Chunk*> effects_;
    std::map<std::string, Mix_Music*> musics_;
    std::set<std::string> unreadable_;  // found but not decodable: not tried again
    std::set<std::string> reported_;
    std::vector<Channel> channels_;     // who owns each mixer channel now
    std::map<unsigned, std::string> loopingEffects_;  // id -> path, so a stop names its sound

    unsigned nextEffectId_ = 1;
    std::string musicPath_;
    bool musicStarted_ = false, musicPaused_ = false, musicLoop_ = false, musicMissing_ = false;
    float musicVolume_ = 1, effectsVolume_ = 1;
};

}  // namespace tp

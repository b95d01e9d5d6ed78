// AudioEngine over SDL_mixer. Sections: device, files, music, effects.
#include "engine/audio/AudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"

namespace tp {

namespace {

// Plays music and effects through SDL_mixer, and keeps its state and records going when no device
// opens. The preload, play, pause, resume and stop calls first go through ensureOpen, which opens
// the device on first use or completes an opening begun earlier, and they end by adding a record.
// Sounds are cached by path, and paths that failed to decode are remembered; preloaded effects are
// handed to decoder_ and collected by later calls. closeDevice frees the sounds and resets the
// playback state, but keeps the volumes.
constexpr int kChannels = 32;

// SDL chooses its sample converters the first time it builds a conversion, with no guard, and
// SDL's own audio thread builds one when a track's format changes. Having the main thread build
// one first, before any decode job or the device runs, leaves nothing for them to set up.
void primeConverters() {
    // The same lock is held around the mixer loads in loadEffect and loadMusic, so this setup does
    // not overlap them.
    auto lock = EffectDecoder::lockMixerLoads();
    SDL_AudioCVT cvt;
    SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 2, 22050, AUDIO_F32SYS, 2, 44100);
}

// Adding 0.5 rounds to the nearest step of SDL_mixer's 0 to 128 scale: 0.7 gives 89.6, so 90.
int mixerVolume(float volume) { return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }

}  // namespace

AudioEngine* AudioEngine::getInstance() {
    // Never destroyed: sounds may still be stopped from static destructors.
    static AudioEngine* engine = new AudioEngine;
    return engine;
}

// --- device --------------------------------------------------------------------

void AudioEngine::ensureOpen() {
    // attempted_ stays set when every driver fails, so a machine without sound is not probed again
    // on each call.
    if (!attempted_) {
        openDevice();
    } else if (releasing_.joinable()) {
        // This joins the releasing thread, so the first sound call after beginOpenDevice may have
        // to wait.
        finishOpening();
    }
}

bool AudioEngine::openDevice(const std::vector<std::string>& drivers) {
    closeDevice();
    // Has to follow closeDevice, which clears the flag; otherwise the next ensureOpen would open
    // the device a second time.
    attempted_ = true;
    return tryDrivers(drivers, false);
}

// Differs from openDevice when a driver starts but its mixer does not open: that driver is shut
// down on another thread, and the drivers after it are left for finishOpening.
void AudioEngine::beginOpenDevice(const std::vector<std::string>& drivers) {
    closeDevice();
    attempted_ = true;
    tryDrivers(drivers, true);
}

bool AudioEngine::tryDrivers(const std::vector<std::string>& drivers, bool releaseInBackground) {
    for (std::size_t i = 0; i < drivers.size(); ++i) {
        // The last driver is never released in the background, as nothing would be left to try
        // afterwards. With two drivers, only the first may return Releasing.
        switch (openWith(drivers[i], releaseInBackground && i + 1 < drivers.size())) {
            case Outcome::Opened: return true;
            case Outcome::Releasing:
                driversLeft_.assign(drivers.begin() + static_cast<std::ptrdiff_t>(i + 1), drivers.end());
                return false;
            case Outcome::Failed: break;
        }
    }
    logError("audio: no audio device could be opened; the game goes on without sound");
    return false;
}

AudioEngine::Outcome AudioEngine::openWith(const std::string& driver, bool releaseInBackground) {
    // The hint outranks the SDL_AUDIODRIVER variable only while this driver is tried.
    if (!driver.empty()) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
    bool ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!driver.empty()) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!ok) {
        log("audio: driver \"%s\" unavailable: %s", driver.empty() ? "default" : driver.c_str(), SDL_GetError());
        return Outcome::Failed;
    }
    primeConverters();
    if (openMixer()) return Outcome::Opened;
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
    if (releaseInBackground) {
        // SDL_AudioQuit stops the driver and leaves the subsystem's count alone, which this
        // thread keeps; it touches nothing but SDL's audio state until finishOpening joins it.
        try {
            releasing_ = std::thread([] { SDL_AudioQuit(); });
            return Outcome::Releasing;
        } catch (const std::system_error&) {
        }
    }
#endif
    // Gives back the count taken by SDL_InitSubSystem above, when no background release was asked
    // for or its thread could not be started.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return Outcome::Failed;
}

bool AudioEngine::finishOpening() {
    if (!releasing_.joinable()) return !isSilent();
    // SDL's audio state belongs to the other thread until this join, so no driver may be started
    // before it.
    releasing_.join();
    const std::vector<std::string> left = std::move(driversLeft_);
    driversLeft_.clear();
    for (const std::string& driver : left) {
        // The subsystem's count from openWith is still held, so drivers are started and stopped
        // with SDL_AudioInit and SDL_AudioQuit, which leave it alone. It is dropped once, after
        // the last driver has failed.
        if (SDL_AudioInit(driver.empty() ? nullptr : driver.c_str()) != 0) {
            log("audio: driver \"%s\" unavailable: %s", driver.empty() ? "default" : driver.c_str(), SDL_GetError());
            continue;
        }
        if (openMixer()) return true;
        SDL_AudioQuit();
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    logError("audio: no audio device could be opened; the game goes on without sound");
    return false;
}

bool AudioEngine::openMixer() {
    // A buffer of 1024 sample frames at 44100 Hz lasts about 23 ms; a larger one would make
    // effects lag further behind the game.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("audio: cannot open the mixer on \"%s\": %s", SDL_GetCurrentAudioDriver(), Mix_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    Mix_AllocateChannels(kChannels);
    // One entry for each mixer channel, at the same index; playEffect and stopEffect rely on the
    // two matching.
    channels_.assign(kChannels, Channel{});
    driver_ = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "unknown";
    // Volumes can be set before a device is open and outlast closeDevice, so each new mixer has to
    // be given them.
    Mix_Volume(-1, mixerVolume(effectsVolume_));
    Mix_VolumeMusic(mixerVolume(musicVolume_));
    log("audio: playing through the \"%s\" driver", driver_.c_str());
    return true;
}

void AudioEngine::closeDevice() {
    if (releasing_.joinable()) {
        // Nothing opened after it: the count its driver started under is all there is to drop.
        releasing_.join();
        driversLeft_.clear();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // Results still held by the decoder move into effects_ first, to be freed with the other
    // chunks while the mixer is open.
    collectDecoded(true);
    decoder_.stop();
    if (!driver_.empty()) {
        // Playback is halted before the sounds are freed, and the sounds are freed before the
        // mixer closes.
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (auto& entry : effects_) Mix_FreeChunk(entry.second);
        for (auto& entry : musics_) Mix_FreeMusic(entry.second);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    effects_.clear();
    musics_.clear();
    // Files that could not be decoded get another try with the next device. reported_ is kept, so
    // their paths are not logged again.
    unreadable_.clear();
    channels_.clear();
    loopingEffects_.clear();
    driver_.clear();
    attempted_ = false;
    musicStarted_ = musicPaused_ = musicLoop_ = musicMissing_ = false;
    musicPath_.clear();
}

// --- files ---------------------------------------------------------------------

std::string AudioEngine::fullPath(const std::string& path) const {
    if (resolver_) return resolver_(path);
    // Sound files are found like every other asset.
    return FileUtils::getInstance()->fullPathForFilename(path);
}

void AudioEngine::reportOnce(const std::string& path, const std::string& message) {
    // Keyed by path and not by message: a path logged as not found stays quiet if it later turns
    // out to be unreadable.
    if (reported_.insert(path).second) logError("audio: %s", message.c_str());
}

bool AudioEngine::fileExists(const std::string& path, const std::string& full) {
    // With an error_code the check does not throw on a file system error; the file then counts as
    // missing.
    std::error_code error;
    if (!full.empty() && std::filesystem::is_regular_file(full, error)) return true;
    reportOnce(path, "cannot find sound file \"" + path + "\" (looked at \"" + full + "\")");
    return false;
}

// Tries the cache, then the known failures, then the disk, and decodes last. Null with missing set
// means that the file was not found or not readable; null without it means that the file is there
// but the engine is silent. A file not found is not put in unreadable_, so it is looked for again
// on the next call.
template <typename Sound, typename Decode>
Sound* AudioEngine::loadCached(std::map<std::string, Sound*>& cache, const std::string& path, bool* missing,
                               const char* kind, Decode decode) {
    *missing = false;
    auto cached = cache.find(path);
    if (cached != cache.end()) return cached->second;
    if (unreadable_.count(path)) {
        *missing = true;
        return nullptr;
    }
    const std::string full = fullPath(path);
    if (!fileExists(path, full)) {
        *missing = true;
        return nullptr;
    }
    // Comes after the file check, so that missing files are reported even without a device.
    if (isSilent()) return nullptr;
    Sound* sound = decode(full.c_str());
    if (!sound) {
        reportOnce(path, std::string("cannot read ") + kind + " file \"" + path + "\": " + Mix_GetError());
        unreadable_.insert(path);
        *missing = true;
        return nullptr;
    }
    cache[path] = sound;
    return sound;
}

// Moves one decoder result into effects_, which then holds the chunk until closeDevice, or marks
// the path unreadable. preloadEffect queues only paths found in neither set, so no cached chunk is
// replaced.
void AudioEngine::takeDecoded(const std::string& path) {
    std::string error;
    if (Mix_Chunk* chunk = decoder_.take(path, error)) {
        effects_[path] = chunk;
        return;
    }
    reportOnce(path, "cannot read sound file \"" + path + "\": " + error);
    unreadable_.insert(path);
}

void AudioEngine::collectDecoded(bool waitForAll) {
    for (const std::string& path : decoder_.names(!waitForAll)) takeDecoded(path);
}

Mix_Chunk* AudioEngine::loadEffect(const std::string& path, bool* missing) {
    // Taking the decoder's result first lets loadCached find the path in effects_ or unreadable_
    // instead of decoding the file again.
    if (decoder_.has(path)) takeDecoded(path);
    return loadCached(effects_, path, missing, "sound", [](const char* file) {
        auto lock = EffectDecoder::lockMixerLoads();
        return Mix_LoadWAV(file);
    });
}

Mix_Music* AudioEngine::loadMusic(const std::string& path, bool* missing) {
    return loadCached(musics_, path, missing, "music", [](const char* file) {
        auto lock = EffectDecoder::lockMixerLoads();
        return Mix_LoadMUS(file);
    });
}

void AudioEngine::record(AudioRecord::Kind kind, const std::string& path, bool loop, unsigned id, bool missing) {
    recorder_.add(AudioRecord{kind, path, loop, id, missing});
}

// --- music ---------------------------------------------------------------------

void AudioEngine::preloadBackgroundMusic(const std::string& path) {
    ensureOpen();
    bool missing = false;
    loadMusic(path, &missing);
    record(AudioRecord::Kind::PreloadMusic, path, false, 0, missing);
}

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    ensureOpen();
    bool missing = false;
    Mix_Music* music = loadMusic(path, &missing);
    // The old track stops even if the new one failed to load, so a missing file leaves silence.
    if (!isSilent()) Mix_HaltMusic();
    if (music && Mix_PlayMusic(music, loop ? -1 : 0) != 0) {
        logError("audio: cannot play music \"%s\": %s", path.c_str(), Mix_GetError());
    }
    // The state follows the request and not the mixer, so that isBackgroundMusicPlaying can also
    // answer without a device.
    musicPath_ = path;
    musicStarted_ = true;
    musicPaused_ = false;
    musicLoop_ = loop;
    musicMissing_ = missing;
    record(AudioRecord::Kind::PlayMusic, path, loop, 0, missing);
}

void AudioEngine::pauseBackgroundMusic() {
    ensureOpen();
    // Without a started track the state is left alone, but the call is still recorded.
    if (musicStarted_) {
        musicPaused_ = true;
        if (!isSilent()) Mix_PauseMusic();
    }
    record(AudioRecord::Kind::PauseMusic, musicPath_);
}

void AudioEngine::resumeBackgroundMusic() {
    ensureOpen();
    if (musicStarted_ && musicPaused_) {
        musicPaused_ = false;
        if (!isSilent()) Mix_ResumeMusic();
    }
    record(AudioRecord::Kind::ResumeMusic, musicPath_);
}

void AudioEngine::stopBackgroundMusic() {
    ensureOpen();
    if (!isSilent()) Mix_HaltMusic();
    // Copied before the path is cleared, because the record names the track that was stopped.
    const std::string path = musicPath_;
    musicStarted_ = musicPaused_ = musicLoop_ = musicMissing_ = false;
    musicPath_.clear();
    record(AudioRecord::Kind::StopMusic, path);
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    if (!musicStarted_ || musicPaused_ || musicMissing_) return false;
    // A looping track never ends; a single pass may have, if a device really plays it.
    if (musicLoop_ || isSilent()) return true;
    return Mix_PlayingMusic() != 0;
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    // Stored even while silent; openMixer applies it once a device opens.
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (!isSilent()) Mix_VolumeMusic(mixerVolume(musicVolume_));
}

// --- effects -------------------------------------------------------------------

void AudioEngine::preloadEffect(const std::string& path) {
    ensureOpen();
    collectDecoded(false);
    bool missing = false;
    // Only a path that is not cached, failed or queued goes to the decoder. Whether it can be read
    // shows up later, so this call records just whether the file exists.
    if (!effects_.count(path) && !unreadable_.count(path) && !decoder_.has(path)) {
        const std::string full = fullPath(path);
        missing = !fileExists(path, full);
        if (!missing && !isSilent()) decoder_.add(path, full);
    } else {
        missing = unreadable_.count(path) != 0;
    }
    record(AudioRecord::Kind::PreloadEffect, path, false, 0, missing);
}

unsigned AudioEngine::playEffect(const std::string& path, bool loop) {
    ensureOpen();
    collectDecoded(false);
    // Each call uses up an id, even if nothing can be heard. On overflow the counter skips 0,
    // which stopEffect does not match against any channel.
    const unsigned id = nextEffectId_++;
    if (nextEffectId_ == 0) nextEffectId_ = 1;
    bool missing = false;
    if (Mix_Chunk* chunk = loadEffect(path, &missing)) {
        const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        // Every channel busy: this play is dropped, as a phone's mixer would.
        if (channel >= 0 && channel < static_cast<int>(channels_.size())) channels_[channel] = Channel{id, path};
    }
    // Kept even if the loop got no channel, so that stopEffect can still name its path in the
    // record.
    if (loop) loopingEffects_[id] = path;
    record(AudioRecord::Kind::PlayEffect, path, loop, id, missing);
    return id;
}

void AudioEngine::stopEffect(unsigned id) {
    ensureOpen();
    std::string path;
    auto looping = loopingEffects_.find(id);
    if (looping != loopingEffects_.end()) {
        path = looping->second;
        loopingEffects_.erase(looping);
    }
    // A finished play's channel may carry a newer sound by now: only the owner is halted.
    for (std::size_t c = 0; c < channels_.size(); ++c) {
        // Each play has its own id, so an old one finds no channel once its place has been taken
        // over.
        if (id != 0 && channels_[c].id == id) {
            path = channels_[c].path;
            Mix_HaltChannel(static_cast<int>(c));
            channels_[c] = Channel{};
        }
    }
    record(AudioRecord::Kind::StopEffect, path, false, id);
}

void AudioEngine::stopAllEffects() {
    ensureOpen();
    if (!isSilent()) Mix_HaltChannel(-1);
    // Without this, a later stopEffect with an old id would still match a channel that has already
    // been halted.
    std::fill(channels_.begin(), channels_.end(), Channel{});
    loopingEffects_.clear();
    record(AudioRecord::Kind::StopAllEffects);
}

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (!isSilent()) Mix_Volume(-1, mixerVolume(effectsVolume_));
}

}  // namespace tp

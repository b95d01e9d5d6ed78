/*
 * Checks the player's settings before passing a sound request to the audio engine; a request that
 * is off is dropped, not kept for later.
 */
#include "Classes/shell/KTSound.h"

#include "Classes/data/PlayData.h"
#include "engine/audio/AudioEngine.h"

bool KTSound::effectsOn(const PlayData* data) { return data && data->getSoundTag(); }

bool KTSound::musicOn(const PlayData* data) { return data && data->getMusicTag(); }

unsigned KTSound::playEffect(const PlayData* data, const std::string& file, bool loop) {
    return effectsOn(data) ? tp::AudioEngine::getInstance()->playEffect(file, loop) : 0;
}

void KTSound::playMusic(const PlayData* data, const std::string& file) {
    // The record is read at this moment only, so switching music off later has to pause it
    // separately.
    if (musicOn(data)) tp::AudioEngine::getInstance()->playBackgroundMusic(file, true);
}

void KTSound::resumeMusic(const PlayData* data) {
    if (musicOn(data)) tp::AudioEngine::getInstance()->resumeBackgroundMusic();
}

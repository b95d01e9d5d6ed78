// KTSound: the game's sounds behind the player's two settings. Effects play
// only while the effects setting is on (PlayData::getSoundTag, key "st"),
// music only while the music setting is on (getMusicTag, key "mst"); the
// map's switch sets both, the settings dialog each alone. A null record
// plays nothing.
#pragma once

#include <string>

class PlayData;

class KTSound {
public:
    static bool effectsOn(const PlayData* data);
    static bool musicOn(const PlayData* data);
    // Plays effect `file` while effects are on: its id for stopping it, 0 when it did not play.
    static unsigned playEffect(const PlayData* data, const std::string& file, bool loop = false);
    // Starts `file` as the looping background music while music is on.
    static void playMusic(const PlayData* data, const std::string& file);
    // Resumes the paused background music while music is on.
    static void resumeMusic(const PlayData* data);
};

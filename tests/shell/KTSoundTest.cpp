// The game's sounds behind the two settings: effects only with effects on,
// music only with music on, each whatever the other is, and nothing without a record.
#include "Classes/shell/KTSound.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/data/PlayData.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/PressSound.h"
#include "support/FolderFixture.h"

namespace {

using Kind = tp::AudioRecord::Kind;

class KTSoundTest : public FolderFixture {
protected:
    void TearDown() override {
        tp::AutoreleasePool::current().drain();
        tp::PressSound::setEnabled(true);
        FolderFixture::TearDown();
    }

    // What one effect (looping), one music start and one resume asked of the audio engine.
    static std::vector<Kind> playEverything(const PlayData* data, unsigned& effectId) {
        tp::AudioEngine* audio = tp::AudioEngine::getInstance();
        audio->getRecorder().clear();
        effectId = KTSound::playEffect(data, "sfx/button_down.mp3", true);
        KTSound::playMusic(data, "music/music.mp3");
        KTSound::resumeMusic(data);
        std::vector<Kind> kinds;
        for (const tp::AudioRecord& record : audio->getRecorder().take()) {
            kinds.push_back(record.kind);
            // The effect asked to loop, and the music always loops.
            if (record.kind == Kind::PlayEffect || record.kind == Kind::PlayMusic) {
                EXPECT_TRUE(record.loop) << tp::toString(record.kind);
            }
        }
        audio->stopAllEffects();
        audio->stopBackgroundMusic();
        return kinds;
    }
};

TEST_F(KTSoundTest, EachSoundFollowsItsOwnSetting) {
    struct Case {
        bool effects, music;
        std::vector<Kind> asked;
    };
    const Case cases[] = {
        {true, true, {Kind::PlayEffect, Kind::PlayMusic, Kind::ResumeMusic}},
        {true, false, {Kind::PlayEffect}},
        {false, true, {Kind::PlayMusic, Kind::ResumeMusic}},
        {false, false, {}},
    };
    tp::KeyValueStore store(folder_);
    PlayData* data = new PlayData(store);
    data->loadFromStore();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("effects ") + (c.effects ? "on" : "off") + ", music " + (c.music ? "on" : "off"));
        data->setEffectsTag(c.effects);
        data->setMusicTag(c.music);
        EXPECT_EQ(KTSound::effectsOn(data), c.effects);
        EXPECT_EQ(KTSound::musicOn(data), c.music);
        unsigned id = 0;
        EXPECT_EQ(playEverything(data, id), c.asked);
        EXPECT_EQ(id != 0, c.effects) << "an effect that played has an id to stop it by";
    }
    data->release();
}

TEST_F(KTSoundTest, WithoutARecordNothingPlays) {
    EXPECT_FALSE(KTSound::effectsOn(nullptr));
    EXPECT_FALSE(KTSound::musicOn(nullptr));
    unsigned id = 1;
    EXPECT_TRUE(playEverything(nullptr, id).empty());
    EXPECT_EQ(id, 0u);
}

}  // namespace

/*
 * Drives the shared AudioEngine on SDL's dummy driver and judges it by its record of calls, its
 * logged errors and the mixer's channel state. The fixture sends file names to the test data
 * folder, collects error lines, opens the device and empties the recorder; TearDown takes this
 * back, as the engine is a single instance that outlives each test. A test makes its calls and
 * then reads the records, whose `missing` flag tells whether the sound could be loaded. Later
 * tests cover background decoding, drivers that fail to open, and effect ids whose sound has
 * already stopped.
 */
#include "engine/audio/AudioEngine.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"

using namespace tp;
using Kind = AudioRecord::Kind;

namespace {

// The sound fixtures lie in a folder beside this source, located through the path the compiler
// puts in __FILE__.
const std::filesystem::path kData = std::filesystem::path(__FILE__).parent_path() / "data";

class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        audio->setPathResolver([](const std::string& p) { return (kData / p).string(); });
        // The sink writes into this fixture object, so TearDown has to remove it before the object
        // is destroyed.
        setLogSink([this](LogLevel level, const std::string& line) {
            if (level == LogLevel::Error) errors.push_back(line);
        });
        ASSERT_TRUE(audio->openDevice({"dummy"}));
        // Cleared after opening, so that each test starts from an empty record whatever ran before
        // it.
        audio->getRecorder().clear();
    }
    void TearDown() override {
        audio->closeDevice();
        audio->setPathResolver(nullptr);
        audio->getRecorder().clear();
        setLogSink(nullptr);
    }
    int errorsNaming(const std::string& name) const {
        int n = 0;
        // Counts lines that contain the name, at most one per line, by adding the result of the
        // comparison as 0 or 1.
        for (const std::string& e : errors) n += e.find(name) != std::string::npos;
        return n;
    }

    AudioEngine* audio = AudioEngine::getInstance();
    std::vector<std::string> errors;
};

}  // namespace

TEST_F(AudioEngineTest, RecorderHoldsEveryCallInOrder) {
    audio->preloadBackgroundMusic("beep.mp3");
    audio->playBackgroundMusic("beep.mp3", true);
    // The state is stored here and checked below. Asking for it adds no record, which the expected
    // list confirms by having no entry for it.
    const bool playing = audio->isBackgroundMusicPlaying();
    audio->pauseBackgroundMusic();
    const bool pausedPlaying = audio->isBackgroundMusicPlaying();
    audio->resumeBackgroundMusic();
    const bool resumedPlaying = audio->isBackgroundMusicPlaying();
    audio->stopBackgroundMusic();
    audio->preloadEffect("beep.wav");
    const unsigned once = audio->playEffect("beep.mp3");
    const unsigned looped = audio->playEffect("beep.wav", true);
    audio->stopEffect(looped);
    audio->stopAllEffects();

    EXPECT_TRUE(playing);
    EXPECT_FALSE(pausedPlaying);
    EXPECT_TRUE(resumedPlaying);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_NE(once, 0u);
    EXPECT_NE(once, looped);

    struct Expected {
        Kind kind;
        std::string path;
        bool loop;
        unsigned id;
    };
    // Pausing, resuming and stopping name the music they act on although the calls take no path,
    // and StopEffect names the file behind the id it was given. StopAllEffects has neither path
    // nor id.
    const std::vector<Expected> expected = {
        {Kind::PreloadMusic, "beep.mp3", false, 0},  {Kind::PlayMusic, "beep.mp3", true, 0},
        {Kind::PauseMusic, "beep.mp3", false, 0},    {Kind::ResumeMusic, "beep.mp3", false, 0},
        {Kind::StopMusic, "beep.mp3", false, 0},     {Kind::PreloadEffect, "beep.wav", false, 0},
        {Kind::PlayEffect, "beep.mp3", false, once}, {Kind::PlayEffect, "beep.wav", true, looped},
        {Kind::StopEffect, "beep.wav", false, looped}, {Kind::StopAllEffects, "", false, 0},
    };
    const std::vector<AudioRecord> records = audio->getRecorder().take();
    // An assertion and not an expectation, because the loop below indexes both lists and needs
    // them equally long.
    ASSERT_EQ(records.size(), expected.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].kind, expected[i].kind) << i << " " << toString(records[i].kind);
        EXPECT_EQ(records[i].path, expected[i].path) << i;
        EXPECT_EQ(records[i].loop, expected[i].loop) << i;
        EXPECT_EQ(records[i].id, expected[i].id) << i;
        // The fixtures decode on the dummy device, MP3 included.
        EXPECT_FALSE(records[i].missing) << i;
    }
    // take() hands over the records and leaves the recorder empty.
    EXPECT_TRUE(audio->getRecorder().records().empty());
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(AudioEngineTest, TakePlayedEffectsLeavesTheRestOfTheRecord) {
    audio->playBackgroundMusic("beep.mp3", true);
    audio->playEffect("beep.wav");
    audio->pauseBackgroundMusic();
    audio->playEffect("beep.mp3");
    // The played effects come out in order and are removed, so a second call finds none, while the
    // music records around them stay in place.
    EXPECT_EQ(audio->takePlayedEffects(), (std::vector<std::string>{"beep.wav", "beep.mp3"}));
    EXPECT_TRUE(audio->takePlayedEffects().empty());
    const std::vector<AudioRecord> rest = audio->getRecorder().records();
    ASSERT_EQ(rest.size(), 2u);
    EXPECT_EQ(rest[0].kind, Kind::PlayMusic);
    EXPECT_EQ(rest[1].kind, Kind::PauseMusic);
}

TEST_F(AudioEngineTest, MissingOrBrokenFileLogsOnceAndTheGameGoesOn) {
    const std::string broken = "broken-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".mp3";
    const std::filesystem::path brokenPath = std::filesystem::temp_directory_path() / broken;
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // engine opens the file.
    std::ofstream(brokenPath) << "this is not a sound";
    audio->setPathResolver([&](const std::string& p) {
        return p == broken ? brokenPath.string() : (kData / p).string();
    });

    const unsigned first = audio->playEffect("sfx/not_there.mp3");
    const unsigned second = audio->playEffect("sfx/not_there.mp3", true);
    audio->preloadEffect("sfx/not_there.mp3");
    audio->playBackgroundMusic("music/not_there.mp3", true);
    audio->playEffect(broken);
    audio->playEffect(broken);
    std::filesystem::remove(brokenPath);

    // Three requests named this file, two plays and a preload, yet the log holds one line for it.
    EXPECT_EQ(errorsNaming("sfx/not_there.mp3"), 1);
    EXPECT_EQ(errorsNaming("music/not_there.mp3"), 1);
    EXPECT_EQ(errorsNaming(broken), 1);
    // A play of a missing file still gets an id of its own, so callers can keep and stop it like
    // any other.
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    const std::vector<AudioRecord> records = audio->getRecorder().records();
    ASSERT_EQ(records.size(), 6u);
    for (const AudioRecord& r : records) EXPECT_TRUE(r.missing) << toString(r.kind) << " " << r.path;

    // A good file right after still sounds.
    audio->playEffect("beep.wav");
    EXPECT_FALSE(audio->getRecorder().records().back().missing);
}

// Preloads decode on a worker: a play right after waits for its sound, and a
// broken file is reported even when nothing ever plays it.
TEST_F(AudioEngineTest, PreloadedEffectsAreReadyAtTheirFirstPlayAndBrokenOnesAreReported) {
    const std::filesystem::path brokenPath = std::filesystem::temp_directory_path() / "preload-broken.wav";
    std::ofstream(brokenPath) << "this is not a sound either";
    audio->setPathResolver([&](const std::string& p) {
        return p == "broken.wav" ? brokenPath.string() : (kData / p).string();
    });
    audio->preloadEffect("broken.wav");
    audio->preloadEffect("beep.wav");
    // Asking again for a sound that is already being prepared must do no harm.
    audio->preloadEffect("beep.wav");
    audio->playEffect("beep.wav");
    EXPECT_FALSE(audio->getRecorder().records().back().missing);
    // The broken file is preloaded but never played, so its error has to be logged by the time
    // closeDevice() returns; the file is removed only after that.
    audio->closeDevice();
    std::filesystem::remove(brokenPath);
    EXPECT_EQ(errorsNaming("broken.wav"), 1);
    EXPECT_EQ(errorsNaming("beep.wav"), 0);
}

// The game's own effects decode as jobs while the main thread loads its music. Both go through
// SDL_mixer and SDL's audio conversion, and a music load once failed here ("No conversion from
// source format to float available") when the two met.
TEST_F(AudioEngineTest, MusicLoadsOnTheMainThreadWhileEffectsDecodeBehindIt) {
    const std::filesystem::path root = TUMBLEPLUM_DEFAULT_RESOURCES;
    audio->setPathResolver([&](const std::string& p) { return (root / p).string(); });
    std::vector<std::string> effects;
    for (const auto& entry : std::filesystem::directory_iterator(root / "sfx"))
        effects.push_back("sfx/" + entry.path().filename().string());
    // Directory order is not specified; sorting gives every run the same order of requests.
    std::sort(effects.begin(), effects.end());
    // With only a few effects the decoding could be over before the music loads, and the two would
    // not overlap.
    ASSERT_GE(effects.size(), 10u);
    for (int round = 0; round < 4; ++round) {
        if (round > 0) {
            audio->closeDevice();  // drops every decoded sound, so the next round decodes them all again
            ASSERT_TRUE(audio->openDevice({"dummy"}));
        }
        for (const std::string& effect : effects) audio->preloadEffect(effect);
        // Even rounds preload music.mp3 and play music2.mp3, odd rounds swap them, so both tracks
        // go through both kinds of load while effects are still being decoded.
        audio->preloadBackgroundMusic(round % 2 ? "music/music2.mp3" : "music/music.mp3");
        audio->playBackgroundMusic(round % 2 ? "music/music.mp3" : "music/music2.mp3", true);
        for (const std::string& effect : effects) audio->playEffect(effect);
        for (const AudioRecord& r : audio->getRecorder().records())
            EXPECT_FALSE(r.missing) << "round " << round << ": " << toString(r.kind) << " " << r.path;
        // Emptied each round, so the check above looks at the records of one round only.
        audio->getRecorder().clear();
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, FallsBackToDummyThenToSilence) {
    // Drivers are tried in the order given, and the first that opens is used; one that fails on
    // the way is not an error for the caller.
    EXPECT_TRUE(audio->openDevice({"no-such-driver", "dummy"}));
    EXPECT_EQ(audio->getDriverName(), "dummy");
    EXPECT_FALSE(audio->isSilent());

    // With no driver left the call returns false, but the engine stays usable in silence, as the
    // calls below show.
    EXPECT_FALSE(audio->openDevice({"no-such-driver"}));
    EXPECT_TRUE(audio->isSilent());
    EXPECT_EQ(errorsNaming("no audio device"), 1);
    // Silent, yet the same ids, records and missing-file checks.
    audio->getRecorder().clear();
    const unsigned id = audio->playEffect("beep.wav", true);
    audio->playEffect("sfx/silent_missing.mp3");
    audio->playBackgroundMusic("beep.mp3", true);
    audio->stopEffect(id);
    EXPECT_NE(id, 0u);
    // In silence there is no device to ask, yet the music counts as playing, so game logic that
    // depends on it runs as usual.
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    const std::vector<AudioRecord> records = audio->getRecorder().records();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_FALSE(records[0].missing);
    EXPECT_TRUE(records[1].missing);
    EXPECT_EQ(records[3].kind, Kind::StopEffect);
    // The record finds the path from the id alone, so ids are tracked even with no sound behind
    // them.
    EXPECT_EQ(records[3].path, "beep.wav");
    EXPECT_EQ(errorsNaming("sfx/silent_missing.mp3"), 1);
}

// SDL's disk driver starts, then finds no device when its file cannot be made: as ALSA does on a
// machine without a sound card, where stopping it takes 100 ms that start-up spends behind it.
class DriverWithNoDevice {
public:
    DriverWithNoDevice() {
        const char* old = std::getenv("SDL_DISKAUDIOFILE");
        // The value is copied at once, since the pointer from getenv() may no longer hold after
        // setenv().
        if (old) saved_ = old;
        hadOne_ = old != nullptr;
        setenv("SDL_DISKAUDIOFILE", "/no-such-folder/sound.raw", 1);
    }
    ~DriverWithNoDevice() {
        // A variable that was set but empty must be put back as empty, not removed, which is why a
        // flag is kept beside the text.
        if (hadOne_) {
            setenv("SDL_DISKAUDIOFILE", saved_.c_str(), 1);
        } else {
            unsetenv("SDL_DISKAUDIOFILE");
        }
    }

private:
    std::string saved_;
    bool hadOne_ = false;
};

TEST_F(AudioEngineTest, ADriverLetGoBehindStartUpLeavesTheNextOneToTheFirstSound) {
    // Must exist before the first open and live to the end of the test, because each of the three
    // openings below expects the disk driver to fail.
    DriverWithNoDevice disk;
    // The preload asked for while the driver is still being let go is ready at its first play.
    audio->beginOpenDevice({"disk", "dummy"});
    audio->getRecorder().clear();
    audio->preloadEffect("beep.wav");
    // No call to finishOpening() comes first, so asking for the driver's name has to give the
    // outcome of the opening by itself.
    EXPECT_EQ(audio->getDriverName(), "dummy");
    audio->playEffect("beep.wav", true);
    // Channel -1 asks for the number of channels playing, so this is the one looped effect.
    EXPECT_EQ(Mix_Playing(-1), 1);
    for (const AudioRecord& r : audio->getRecorder().records()) EXPECT_FALSE(r.missing) << toString(r.kind);
    EXPECT_TRUE(errors.empty()) << errors.front();
    audio->closeDevice();
    // SDL counts how often its audio is started. Zero shows that the failed attempt and the dummy
    // driver have both been given back.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);

    // Nothing after it opens: silent, said once, and SDL's audio is not left counted.
    audio->beginOpenDevice({"disk", "no-such-driver"});
    EXPECT_FALSE(audio->finishOpening());
    EXPECT_TRUE(audio->isSilent());
    EXPECT_EQ(errorsNaming("no audio device"), 1);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    EXPECT_NE(audio->playEffect("beep.wav"), 0u);

    // Closed while the driver is still stopping, then opened again at once.
    audio->beginOpenDevice({"disk", "dummy"});
    // Closing must also settle an opening still under way, or SDL's audio would stay counted after
    // it.
    audio->closeDevice();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    EXPECT_TRUE(audio->openDevice({"dummy"}));
    // With the device already open there is nothing to wait for, and the call reports success.
    EXPECT_TRUE(audio->finishOpening());
}

TEST_F(AudioEngineTest, StoppingAnOldIdLeavesANewerSoundOnItsChannel) {
    const unsigned first = audio->playEffect("beep.wav", true);
    audio->stopEffect(first);
    ASSERT_EQ(Mix_Playing(-1), 0);
    audio->playEffect("beep.mp3", true);  // takes the freed channel
    // The first id belonged to a sound that is over, while its channel now carries beep.mp3. A
    // stop that looked only at the channel would silence the wrong sound. Zero and unknown ids
    // must likewise do nothing.
    audio->stopEffect(first);
    audio->stopEffect(0);
    audio->stopEffect(123456);
    EXPECT_EQ(Mix_Playing(-1), 1);
    audio->stopAllEffects();
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(AudioEngineTest, EffectsVolumeReachesTheMixerClamped) {
    // The engine keeps volumes from 0 to 1 and the mixer from 0 to MIX_MAX_VOLUME, which is 128:
    // 0.5 becomes 64, while -1 and 3 are cut to 0 and 1 first.
    const struct {
        float set, kept;
        int mixer;
    } cases[] = {{1.0f, 1.0f, MIX_MAX_VOLUME}, {0.5f, 0.5f, 64}, {-1.0f, 0.0f, 0}, {3.0f, 1.0f, MIX_MAX_VOLUME}};
    for (const auto& c : cases) {
        audio->setEffectsVolume(c.set);
        EXPECT_FLOAT_EQ(audio->getEffectsVolume(), c.kept) << c.set;
        // A volume of -1 only reads the channel's setting without changing it.
        EXPECT_EQ(Mix_Volume(0, -1), c.mixer) << c.set;
    }
    // The engine is shared, so full volume is put back for the tests that follow.
    audio->setEffectsVolume(1);
}

// Uses no fixture, so no test resolver is installed and the engine's own path rule is what gets
// checked.
TEST(AudioEnginePaths, RelativeNamesResolveUnderTheResourcesFolder) {
    AudioEngine* audio = AudioEngine::getInstance();
    const char* env = std::getenv("TUMBLEPLUM_RESOURCES");
    // An environment variable that is set but empty counts as unset, and the built-in folder is
    // used.
    const std::string root = env && *env ? env : TUMBLEPLUM_DEFAULT_RESOURCES;
    const std::filesystem::path full = audio->fullPath("sfx/a.mp3");
    // Both sides are normalised as text, so differences such as doubled separators do not matter
    // and the file need not exist.
    EXPECT_EQ(full.lexically_normal(), (std::filesystem::path(root) / "sfx/a.mp3").lexically_normal());
    // A sound named by a data file never leaves the folder.
    EXPECT_EQ(audio->fullPath("/abs/b.mp3"), "");
}

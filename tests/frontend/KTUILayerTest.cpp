// The start screen: its picture and prompt, its touch registration, its sounds.
#include "Classes/frontend/KTUILayer.h"

#include <gtest/gtest.h>

#include "Classes/data/PlayData.h"
#include "Classes/shell/KeybackLayer.h"
#include "Classes/shell/Localized.h"
#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/ClaimingDelegate.h"

using namespace tp;

namespace {

// Drives the start screen through the real director, scene and touch dispatcher, never by calling
// its touch handlers. Each fixture test starts from a reset director with a new scene and layer;
// frames() moves time on, touchAt() sends a tap, and the outcome is read from the nodes or from
// the audio recorder. That recorder and the sound setting are shared by the whole process, so
// tests clear or restore them. The sound list and the language test stand outside the fixture and
// load what they need themselves.
class StartScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The director is a singleton, so it is reset before anything is built on it; a scene left
        // by an earlier test would otherwise still be there.
        Director::getInstance()->reset();
        // Comes before create(), so the frames are in the cache while the layer builds its
        // pictures.
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("textures/ui.plist");
        AudioEngine::getInstance()->getRecorder().clear();
        scene = Scene::create();
        layer = KTUILayer::create(UI_START);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use layer
        // without checking it again. TearDown still runs.
        ASSERT_NE(layer, nullptr);
        scene->addChild(layer);
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override {
        // The sound test ends with the sound switched off, and the setting outlives the fixture.
        PlayData::data()->setSoundTag(true);
        Director::getInstance()->reset();
    }
    // Steps of a fixed 1/60 s, so frames(60) is one second of game time however fast the machine
    // is.
    void frames(int n) {
        for (int i = 0; i < n; ++i) Director::getInstance()->mainLoop(1.0f / 60);
    }
    // Both events carry touch id 0 and the same point, with no frame between them: a tap that
    // never moves.
    void touchAt(Vec2 p) {
        TouchDispatcher* touches = Director::getInstance()->getTouchDispatcher();
        touches->touchesBegan({0}, {p});
        touches->touchesEnded({0}, {p});
    }
    Scene* scene = nullptr;
    KTUILayer* layer = nullptr;
};

}  // namespace

TEST_F(StartScreenTest, PictureBehindAndPromptInFrontAtTheCentre) {
    Node* prompt = layer->getChildByTag(KTUILayer::kPromptTag);
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->getPosition(), Vec2(320, 568));
    EXPECT_EQ(prompt->getLocalZOrder(), 2);
    bool backdrop = false;
    // Any child at z -1 on the centre counts as the picture. (320, 568) is half of the 640 x 1136
    // design size.
    for (Node* child : layer->getChildren())
        if (child->getLocalZOrder() == -1 && child->getPosition() == Vec2(320, 568)) backdrop = true;
    EXPECT_TRUE(backdrop);
}

TEST_F(StartScreenTest, PromptBlinksWithAFourSecondPeriod) {
    Node* prompt = layer->getChildByTag(KTUILayer::kPromptTag);
    ASSERT_NE(prompt, nullptr);
    // Frames count from the start of the test. Frame 60 is 1 s, half way through fading out, so
    // 255 / 2 gives about 128; frame 360 is 6 s, one and a half periods, so 0.
    struct Sample { int frame; int opacity; };
    // 2 s out, 2 s in, for ever: sampled at the ends and middles of three periods.
    const Sample samples[] = {{60, 128}, {120, 0}, {180, 128}, {240, 255}, {360, 0}, {480, 255}, {720, 255}};
    int at = 0;
    for (const Sample& s : samples) {
        // Runs only the frames since the last sample: 60 for each of the first four, then 120, 120
        // and 240.
        frames(s.frame - at);
        at = s.frame;
        // One frame changes the opacity by 255 / 120, about 2, so a tolerance of 3 allows a slip
        // of one frame.
        EXPECT_NEAR(prompt->getOpacity(), s.opacity, 3) << "frame " << s.frame;
    }
}

TEST_F(StartScreenTest, TouchesReachItFirstAndStillReachClaimersBelow) {
    ClaimingDelegate dialog;
    // A dialog at a normal priority still gets the touch: the start screen never swallows.
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(&dialog, -999, true);
    touchAt(Vec2(320, 300));
    // Must stay an EXPECT: an ASSERT would return here and skip the removal below.
    EXPECT_EQ(dialog.began, 1);
    // The delegate lives on this function's stack, so the dispatcher has to let go of it before
    // the function returns.
    Director::getInstance()->getTouchDispatcher()->removeDelegate(&dialog);
}

TEST_F(StartScreenTest, TapPlaysThePressSoundOnlyWithSoundOn) {
    struct Case { bool sound; bool expectSound; };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        PlayData::data()->setSoundTag(c.sound);
        // Cleared in each round, so the press heard with sound on cannot be counted for the round
        // with sound off.
        AudioEngine::getInstance()->getRecorder().clear();
        touchAt(Vec2(100, 100));
        const auto played = AudioEngine::getInstance()->takePlayedEffects();
        const bool pressed = std::find(played.begin(), played.end(), "sfx/button_down.mp3") != played.end();
        EXPECT_EQ(pressed, c.expectSound) << "sound " << c.sound;
    }
}

TEST(StartSounds, EveryPreloadedSoundIsShippedAndPreloadedOnce) {
    AudioEngine::getInstance()->getRecorder().clear();
    KTUILayer::loadSoundAsset();
    std::vector<std::string> music, effects;
    // Splits the records by kind but keeps the order of the calls, which the checks on neighbours
    // and on the first and last effect depend on.
    for (const AudioRecord& r : AudioEngine::getInstance()->getRecorder().records()) {
        if (r.kind == AudioRecord::Kind::PreloadMusic) music.push_back(r.path);
        if (r.kind == AudioRecord::Kind::PreloadEffect) effects.push_back(r.path);
        EXPECT_FALSE(r.missing) << r.path;
        EXPECT_TRUE(FileUtils::getInstance()->isFileExist(r.path)) << r.path;
    }
    EXPECT_EQ(music, (std::vector<std::string>{"music/music.mp3", "music/music2.mp3"}));
    // Sorting brings equal paths together, so adjacent_find() reaches the end only when no path is
    // there twice. It works on a copy because the load order is still needed.
    std::vector<std::string> sorted = effects;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    // The combo sounds are the twelve of the pattern, in order, between the bombs and the footsteps.
    const auto first = std::find(effects.begin(), effects.end(), "sfx/combo_sound1.mp3");
    // Has to be fatal, since the lines below step from this iterator and read what it points at.
    ASSERT_NE(first, effects.end());
    EXPECT_EQ(*(first - 1), "sfx/colour_bomb1.mp3");
    // Counting from sound 1 at offset 0, sound 12 is at offset 11 and the first footstep at offset
    // 12.
    EXPECT_EQ(*(first + 11), "sfx/combo_sound12.mp3");
    EXPECT_EQ(*(first + 12), "sfx/footsteps1.mp3");
    EXPECT_EQ(effects.front(), "sfx/1_star.mp3");
    EXPECT_EQ(effects.back(), "sfx/square_removed1.mp3");
}

TEST_F(StartScreenTest, BackOpensTheQuitBoxAndATapMeanwhileDoesNothing) {
    PlayData::data()->setSoundTag(true);
    layer->keyBackClicked();
    ASSERT_TRUE(KeybackLayer::isShowing());
    // Cleared once the box is open, so that only what the tap itself plays is counted.
    AudioEngine::getInstance()->getRecorder().clear();
    touchAt(Vec2(50, 50));
    EXPECT_TRUE(AudioEngine::getInstance()->takePlayedEffects().empty());
    layer->keyBackClicked();  // a second press closes it
    EXPECT_FALSE(KeybackLayer::isShowing());
    frames(1);
    touchAt(Vec2(50, 50));
    const auto played = AudioEngine::getInstance()->takePlayedEffects();
    EXPECT_NE(std::find(played.begin(), played.end(), "sfx/button_down.mp3"), played.end());
}

// The prompt, the subtitle and the board's words of praise are pictures with words in them:
// each language shows its own.
TEST(StartScreenWords, EachLanguageShowsItsOwnPrompt) {
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("textures/ui.plist");
    frames->addSpriteFramesWithFile("textures/game.plist");
    struct Case { const char* file; const char* prompt; } cases[] = {
        {"Localized_en.xml", "taptostart.png"}, {"Localized_zh.xml", "taptostart_zh.png"}};
    for (const auto& c : cases) {
        // Switched before the layer is created, so that the prompt is chosen under the language
        // being tested.
        resetLocalizedTable(c.file);
        Director::getInstance()->reset();
        Scene* scene = Scene::create();
        KTUILayer* layer = KTUILayer::create(UI_START);
        ASSERT_NE(layer, nullptr);
        scene->addChild(layer);
        Director::getInstance()->runWithScene(scene);
        auto* prompt = dynamic_cast<Sprite*>(layer->getChildByTag(KTUILayer::kPromptTag));
        ASSERT_NE(prompt, nullptr) << c.file;
        EXPECT_TRUE(prompt->isFrameDisplayed(frames->getSpriteFrameByName(c.prompt))) << c.file;
        // "taptostart" is 10 characters long, so the replacement keeps the language ending:
        // taptostart_zh.png becomes subtitle_zh.png.
        EXPECT_EQ(localizedFrameName("subtitle.png"), std::string(c.prompt).replace(0, 10, "subtitle")) << c.file;
        EXPECT_EQ(localizedFrameName("no-such-picture.png"), "no-such-picture.png") << "falls back to the name";
        // English names have no ending, so "cool" is expected as cool.png there and as cool_zh.png
        // in Chinese.
        const std::string variant = std::string(c.prompt) == "taptostart.png" ? "" : "_zh";
        for (const std::string word : {"cool", "awsome", "amazing"})
            EXPECT_EQ(localizedFrameName(word + ".png"), word + variant + ".png") << c.file;
    }
    // The string table is shared by the process and would otherwise stay on the last language of
    // the loop.
    resetLocalizedTable(nullptr);
    Director::getInstance()->reset();
}

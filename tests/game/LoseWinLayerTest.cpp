// The failure and win screens: their texts, sounds and music, the stars one
// after another, the interstitial draw, and the ways out (replay through the
// game scene builder, the map at once or with the marker walk).
#include <gtest/gtest.h>

#include "Classes/game/GameScene.h"
#include "Classes/game/LoseLayer.h"
#include "Classes/game/WinLayer.h"
#include "Classes/map/PathLayer.h"
#include "ResultFixture.h"
#include "engine/director/TransitionScene.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/LabelBMFontWidget.h"

namespace {

using resulttest::ResultFixture;

// Most tests here place a board on the running scene, give it a score, open a result screen
// through openLose or openWin, and then compare labels, recorded sounds, host calls or the scene
// that a tapped button brings. The failure screen becomes a child of the board and stays in the
// board's scene, while the win screen lives in a scene of its own and is looked up through the
// director. The director, the player data and the host's call list are shared by the cases of a
// loop, so the loops that change scene reset the director and renew the fixture's scene before
// building the next board.
class LoseWinLayerTest : public ResultFixture {
protected:
    // The returned screen has only just been told to move in. Callers that tap one of its buttons
    // run half a second of frames first. A failed creation is recorded and gives null, so callers
    // assert the result before using it.
    LoseLayer* openLose(GridObjectArray* owner) {
        LoseLayer* lose = LoseLayer::create();
        EXPECT_NE(lose, nullptr);
        if (lose) {
            owner->addChild(lose);
            lose->setMoveIn();
        }
        return lose;
    }
    // A win screen in a scene of its own, as the board opens it, entered at once.
    WinLayer* openWin(GridObjectArray* owner) {
        owner->showWinLayer();
        frames(1);
        // While a transition runs, it is the running scene itself and the win screen sits in its
        // incoming scene. Without a transition the running scene holds the screen directly.
        auto* fade = dynamic_cast<tp::TransitionScene*>(tp::Director::getInstance()->getRunningScene());
        tp::Node* holder = fade ? fade->getInScene() : tp::Director::getInstance()->getRunningScene();
        const auto wins = childrenOf<WinLayer>(holder);
        EXPECT_EQ(wins.size(), 1u);
        return wins.empty() ? nullptr : wins[0];
    }
    // A label that is not found gives a text naming it, so a comparison fails with a readable
    // message instead of going through a null pointer.
    static std::string label(tp::Node* root, const char* name) {
        auto* text = widget<tp::LabelBMFontWidget>(root, name);
        return text ? text->getText() : "<missing " + std::string(name) + ">";
    }
    std::vector<std::string> adCalls() const { return host.calls; }
    // Adds one for each road picture still being decoded in advance. Zero therefore means that
    // none is pending, whether it was taken by the map or let go.
    static int roadPicturesDecodingAhead() {
        int count = 0;
        for (const std::string& file : PathPictures::fileNames())
            count += tp::TextureCache::getInstance()->isDecodingAhead(file);
        return count;
    }
};

TEST_F(LoseWinLayerTest, FailureScreenTextsSoundAndMusic) {
    // The stored best differs from this round's 1234, so swapped score labels would show.
    data->setMaxScore(20, 5400);
    GridObjectArray* owner = board(resulttest::rules(0, 20));
    owner->score = 1234;
    tp::AudioEngine::getInstance()->getRecorder().clear();  // the board's own opening sound
    LoseLayer* lose = openLose(owner);
    ASSERT_NE(lose, nullptr);
    EXPECT_EQ(label(lose, "label_title"), "Level 20");
    EXPECT_EQ(label(lose, "label_score"), "Score: 1234");
    EXPECT_EQ(label(lose, "label_highscore"), "Best: 5400");
    EXPECT_EQ(label(lose, "LabelBMFont_7"), "Play again");
    EXPECT_EQ(label(lose, "LabelBMFont_16"), "So close!");
    // With 1234 points the first target of 1000 is reached and nothing else is asked for in mode
    // 0, so the general text is expected and not a shortfall. The next check makes sure that its
    // line break reaches the label.
    EXPECT_EQ(label(lose, "LabelBMFont_losereason"), localized("losereason"));
    EXPECT_NE(label(lose, "LabelBMFont_losereason").find('\n'), std::string::npos);
    EXPECT_EQ(effects(), std::vector<std::string>{LoseLayer::kSound});
    EXPECT_TRUE(musicPaused());
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// One fresh board per case, with the shortfall set by hand. The cases cover singular and plural
// wording, two shortfalls joined by a line break, and the fallback when nothing is missing.
TEST_F(LoseWinLayerTest, TheFailureScreenSaysWhatWasMissing) {
    using Board = GridObjectArray;
    struct Case {
        const char* what;
        int mode, score;  // the first score target is 1000
        // A plain function pointer, so the lambdas in the table cannot capture anything and work
        // only on the board they are given.
        void (*setUp)(Board&);
        // Null stands for the general localized text.
        const char* reason;
    } cases[] = {
        {"jellies left", 1, 1500, [](Board& b) { b.jellyLeft = 10; }, "10 jellies left"},
        {"one jelly left and points short", 1, 400, [](Board& b) { b.jellyLeft = 1; },
         "1 jelly left\n600 points short"},
        {"one peach to go", 2, 1500,
         [](Board& b) { b.ingredientKinds[0].needed = 2; b.ingredientKinds[0].arrived = 1; }, "1 peach to go"},
        {"peaches and elixirs to go", 2, 1500,
         [](Board& b) {
             // The arrived counts are left as the board starts them, so the full 3 and 2 are
             // expected as missing.
             b.ingredientKinds[0].needed = 3;
             b.ingredientKinds[1].needed = 2;
         },
         "3 peaches to go\n2 elixirs to go"},
        {"gourds to go", 3, 1500, [](Board& b) { b.setNeedGourd(5); b.gourdCount = 3; }, "2 gourds to go"},
        {"score short", 0, 999, [](Board&) {}, "1 point short"},
        {"nothing missing (given up)", 0, 1000, [](Board&) {}, nullptr},
    };
    for (const Case& c : cases) {
        GridObjectArray* owner = board(resulttest::rules(c.mode, 20));
        // The shortfall and the score must be in place before the screen opens: the label is read
        // straight afterwards, with no frame run in between.
        c.setUp(*owner);
        owner->score = c.score;
        LoseLayer* lose = openLose(owner);
        ASSERT_NE(lose, nullptr);
        EXPECT_EQ(label(lose, "LabelBMFont_losereason"), c.reason ? c.reason : localized("losereason")) << c.what;
        // The failure screen is a child of the board and leaves with it, so the next case does not
        // find two screens in the scene.
        owner->removeFromParent();
        frames(1);
    }
}

TEST_F(LoseWinLayerTest, ALevelNeverWonShowsNoBestScore) {
    GridObjectArray* owner = board(resulttest::rules(0, 20));
    owner->score = 640;
    LoseLayer* lose = openLose(owner);
    ASSERT_NE(lose, nullptr);
    auto* best = widget<tp::LabelBMFontWidget>(lose, "label_highscore");
    ASSERT_NE(best, nullptr);
    // The label stays in the layout and is only hidden, hence the check on visibility and not on
    // its text.
    EXPECT_FALSE(best->isVisible());
    EXPECT_EQ(label(lose, "label_score"), "Score: 640");
}

TEST_F(LoseWinLayerTest, WinScreenTextsBackdropSoundAndMusic) {
    data->level = 12;
    data->setMaxScore(12, 2600);
    GridObjectArray* owner = board(resulttest::rules(0, 20));
    owner->score = 2600;
    tp::AudioEngine::getInstance()->getRecorder().clear();
    WinLayer* win = openWin(owner);
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(label(win, "label_title"), "Level 12");
    EXPECT_EQ(label(win, "label_score"), "Score: 2600");
    EXPECT_EQ(label(win, "label_highscore"), "Best: 2600");
    EXPECT_EQ(label(win, "LabelBMFont_7"), "Play again");
    EXPECT_EQ(label(win, "LabelBMFont_8"), "Next level");
    auto* backdrop = dynamic_cast<tp::Sprite*>(win->getChildByTag(WinLayer::kBackgroundTag));
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->getLocalZOrder(), -1);
    // The middle of the 640 x 1136 design area; the depth of -1 draws the backdrop beneath the
    // screen's other parts.
    EXPECT_EQ(backdrop->getPosition(), tp::Vec2(320, 568));
    ASSERT_FALSE(effects().empty());
    // Only the first effect is compared, since star sounds belong to a win as well.
    EXPECT_EQ(effects().front(), WinLayer::kSound);
    EXPECT_TRUE(musicPaused());
}

TEST_F(LoseWinLayerTest, NoEffectsWithTheSoundOff) {
    data->setSoundTag(false);
    GridObjectArray* owner = board(resulttest::rules(0, 20));
    // Above the third target of 4000, so with sound on all three stars would be heard.
    owner->score = 4500;
    openLose(owner);
    WinLayer* win = openWin(owner);
    ASSERT_NE(win, nullptr);
    // As long as the 90 frames in which the star test expects its last sound.
    seconds(1.5f);
    EXPECT_TRUE(effects().empty());
}

// The scores lie exactly on the targets, so reaching a target is enough for its star. Stars not
// earned must stay hidden for the whole time watched.
TEST_F(LoseWinLayerTest, StarsComeOneAfterAnotherWithTheirSounds) {
    struct Case {
        int score;
        int stars;
    } cases[] = {{500, 0}, {1000, 1}, {2000, 2}, {4000, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stars);
        tp::Director::getInstance()->reset();
        // The fixture's pointer has to follow the director, or it would still name the scene of
        // the case before.
        scene = tp::Scene::create();
        tp::Director::getInstance()->runWithScene(scene);
        frames(1);
        GridObjectArray* owner = board(resulttest::rules(0, 20));
        owner->score = c.score;
        WinLayer* win = openWin(owner);
        ASSERT_NE(win, nullptr);
        // Drops what the board and the screen have played so far, leaving only star sounds to be
        // collected.
        tp::AudioEngine::getInstance()->getRecorder().clear();
        tp::Widget* stars[3];
        for (int i = 0; i < 3; ++i) {
            stars[i] = widget(win, "ImageView_star" + std::to_string(i + 1));
            ASSERT_NE(stars[i], nullptr);
        }
        // Frame by frame from the screen's entry: when each star first shows,
        // and when each star sound is heard.
        const int entered = 1;  // openWin ran one frame
        // -1 means not seen yet, and is also the value expected for a star that was not earned.
        int shownAt[3] = {-1, -1, -1};
        std::vector<std::pair<std::string, int>> heard;
        // Counting starts at frame 2 because one has already run, and ends at 90, which is 1.5
        // seconds at 60 frames a second.
        for (int frame = entered + 1; frame <= 90; ++frame) {
            frames(1);
            for (int i = 0; i < 3; ++i)
                if (shownAt[i] < 0 && stars[i]->isVisible()) shownAt[i] = frame;
            // Taking the effects after each single frame ties a sound to the frame in which it was
            // played.
            for (const std::string& sound : tp::AudioEngine::getInstance()->takePlayedEffects())
                heard.emplace_back(sound, frame);
        }
        std::vector<std::pair<std::string, int>> expected;
        for (int i = 0; i < 3; ++i) {
            // Turns a wait in seconds into the nearest frame. A wait of 0.4 s gives 24.5, cut to
            // 24; without the added half, a product just below 24 would be cut to 23.
            const int due = static_cast<int>(WinLayer::kStarWaits[i] * 60 + 0.5f);
            if (i >= c.stars) {
                EXPECT_EQ(shownAt[i], -1) << "star " << i + 1;
                continue;
            }
            EXPECT_NEAR(shownAt[i], due, 2) << "star " << i + 1;
            // The sound follows its star by 12 frames, or 0.2 s. A star due at frame 24 is heard
            // at 36, and 34 to 38 are accepted.
            expected.emplace_back("sfx/" + std::to_string(i + 1) + "_star.mp3", due + 12);
        }
        // Must stop the test on a mismatch, because the loop below uses the index of one list in
        // both.
        ASSERT_EQ(heard.size(), expected.size());
        for (std::size_t k = 0; k < heard.size(); ++k) {
            EXPECT_EQ(heard[k].first, expected[k].first);
            EXPECT_NEAR(heard[k].second, expected[k].second, 2) << expected[k].first;
        }
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(stars[i]->isVisible(), i < c.stars);
            // By the end of the watched time the star must be back at its normal size.
            if (i < c.stars) { EXPECT_FLOAT_EQ(stars[i]->getScale(), 1); }
        }
    }
}

// The cases fit a draw taken modulo 100 and shown below 50 after a failure, below 30 after a win:
// 149 leaves 49 and shows, 129 leaves 29 and shows. The largest 32-bit number leaves 95 and does
// not show; read as a signed number it would be -1 and fall below the limit.
TEST_F(LoseWinLayerTest, InterstitialOdds) {
    struct Case {
        bool win;
        uint32_t drawn;
        bool shown;
    } cases[] = {
        {false, 0, true},  {false, 49, true},  {false, 50, false}, {false, 99, false}, {false, 149, true},
        {true, 0, true},   {true, 29, true},   {true, 30, false},  {true, 129, true},  {true, 4294967295u, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.win ? "win " : "lose ") + std::to_string(c.drawn));
        host.calls.clear();
        // Fixed before the screen opens, since the host's calls are compared right after opening.
        resulttest::drawnNumber() = c.drawn;
        GridObjectArray* owner = board(resulttest::rules(0, 20));
        owner->score = 1500;
        if (c.win) {
            openWin(owner);
        } else {
            openLose(owner);
        }
        const std::vector<std::string> expected =
            c.shown ? std::vector<std::string>{"com/orvelk/tumbleplum/Tumbleplum.displayInterstitial"}
                    : std::vector<std::string>{};
        // The whole list is compared, so a second request or a different host call fails too.
        EXPECT_EQ(host.calls, expected);
        tp::Director::getInstance()->reset();
        scene = tp::Scene::create();
        tp::Director::getInstance()->runWithScene(scene);
        frames(1);
    }
}

// Replay builds the player's current level anew and cross-fades to it.
TEST_F(LoseWinLayerTest, ReplayFromEitherScreenRebuildsTheLevel) {
    for (bool fromWin : {false, true}) {
        SCOPED_TRACE(fromWin ? "win" : "lose");
        tp::Director::getInstance()->reset();
        scene = tp::Scene::create();
        tp::Director::getInstance()->runWithScene(scene);
        frames(1);
        // The board below still comes from the test's own rules, which lets the move limit tell
        // whether the replay read the level's file or copied the old board.
        data->level = 2;
        GridObjectArray* owner = board(resulttest::rules(0, 20));
        owner->score = 3000;
        tp::Widget* again = nullptr;
        if (fromWin) {
            WinLayer* win = openWin(owner);
            seconds(0.3f);
            again = widget(win, "Button_again");
        } else {
            LoseLayer* lose = openLose(owner);
            seconds(0.5f);
            again = widget(lose, "Button_again");
        }
        // The result screen decodes ahead the road pictures the map would show; a replay lets them go.
        EXPECT_GT(roadPicturesDecodingAhead(), 0);
        // The tap comes only after the wait above; the replaced scene becomes visible to the
        // director on the next frame.
        tap(again);
        frames(1);
        EXPECT_EQ(roadPicturesDecodingAhead(), 0);
        auto* fade = dynamic_cast<tp::TransitionCrossFade*>(tp::Director::getInstance()->getRunningScene());
        ASSERT_NE(fade, nullptr);
        EXPECT_FLOAT_EQ(fade->getDuration(), ResultExits::kReplayFadeSeconds);
        GridObjectArray* rebuilt = GameScene::boardOf(fade->getInScene());
        ASSERT_NE(rebuilt, nullptr);
        // A new board with its score back at 0 instead of 3000, yet tied to the same player data.
        EXPECT_NE(rebuilt, owner);
        EXPECT_EQ(rebuilt->score, 0);
        EXPECT_EQ(rebuilt->playData, data);
        // Level 2's own file, not the test board's rules.
        tp::TmxMap* level2 = tp::TmxMap::create("level/2.tmx");
        ASSERT_NE(level2, nullptr);
        EXPECT_EQ(rebuilt->getMoveLimit(), level2->getIntProperty("moveLimit"));
        // Once the fade is over the incoming scene runs by itself, and it must hold the very board
        // seen during the fade, not one built a second time.
        seconds(0.3f);
        EXPECT_EQ(GameScene::boardOf(tp::Director::getInstance()->getRunningScene()), rebuilt);
    }
}

TEST_F(LoseWinLayerTest, AReplayOfAMissingLevelIsLoggedAndLeavesTheScreen) {
    data->level = 0;  // every level of the map ships a file; level 0 has none
    GridObjectArray* owner = board(resulttest::rules(0, 20));
    LoseLayer* lose = openLose(owner);
    seconds(0.5f);
    tap(widget(lose, "Button_again"));
    // Gives a scene change, if one had been requested, time to take effect before the running
    // scene is compared.
    frames(2);
    EXPECT_EQ(tp::Director::getInstance()->getRunningScene(), scene);
    EXPECT_TRUE(loggedContaining("level/0.tmx"));
}

// A board loaded from a file stands for level 0, and playing it again reads that file again.
TEST_F(LoseWinLayerTest, AReplayOfALoadedFileBuildsThatFileAgain) {
    data->level = 0;
    // The level number is 0 as in the test before, so the file path alone makes this replay
    // succeed.
    data->levelFile = std::string(TUMBLEPLUM_TEST_FIXTURES) + "/levels/always-won.tmx";
    GridObjectArray* owner = board(resulttest::rules(0, 20));
    LoseLayer* lose = openLose(owner);
    seconds(0.5f);
    tap(widget(lose, "Button_again"));
    frames(1);
    auto* fade = dynamic_cast<tp::TransitionCrossFade*>(tp::Director::getInstance()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    GridObjectArray* rebuilt = GameScene::boardOf(fade->getInScene());
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_NE(rebuilt, owner);
    // The fixture's two moves, not the test board's twenty.
    EXPECT_EQ(rebuilt->getMoveLimit(), 2);
    // Replaying a loaded file must not turn it into a numbered level of the map.
    EXPECT_EQ(data->level, 0);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

namespace mapcalls {
// Outlives a single test, so the test using it empties it first.
std::vector<bool> asked;
tp::Scene* recordingMap(PlayData*, bool walkToNext) {
    asked.push_back(walkToNext);
    // An empty scene is enough for the director to run, and keeps the real map and its pictures
    // out of the test.
    return tp::Scene::create();
}
}  // namespace mapcalls

TEST_F(LoseWinLayerTest, TheMapAtOnceFromFailureAndWithTheWalkFromAWin) {
    mapcalls::asked.clear();
    ResultExits::setMapSceneBuilder(mapcalls::recordingMap);
    GridObjectArray* owner = board(resulttest::rules(0, 20));
    owner->score = 1500;
    LoseLayer* lose = openLose(owner);
    seconds(0.5f);
    tap(widget(lose, "Button_quit"));
    frames(1);
    // One request, without the marker walk.
    EXPECT_EQ(mapcalls::asked, std::vector<bool>{false});
    // Without a transition: the map runs on the very next frame.
    EXPECT_EQ(dynamic_cast<tp::TransitionScene*>(tp::Director::getInstance()->getRunningScene()), nullptr);
    // No board can be found in the running scene, so the game scene has really been left.
    EXPECT_EQ(GameScene::boardOf(tp::Director::getInstance()->getRunningScene()), nullptr);

    // The map has replaced the old scene, so the second half must build its board on the one now
    // running.
    scene = tp::Director::getInstance()->getRunningScene();
    GridObjectArray* second = board(resulttest::rules(0, 20));
    second->score = 1500;
    WinLayer* win = openWin(second);
    seconds(0.3f);
    tap(widget(win, "Button_next"));
    frames(1);
    // The list keeps growing across both halves: false from the failure, then true from the win.
    EXPECT_EQ(mapcalls::asked, (std::vector<bool>{false, true}));
}

TEST_F(LoseWinLayerTest, TheWorldMapComesBackAndAfterAWinItsMarkerWalks) {
    struct Case {
        bool fromWin;
        bool walks;
    } cases[] = {{false, false}, {true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fromWin ? "win" : "lose");
        tp::Director::getInstance()->reset();
        scene = tp::Scene::create();
        tp::Director::getInstance()->runWithScene(scene);
        frames(1);
        data->level = 5;
        data->unlockNextLevel();  // as a first win of level 5 does
        // Remembered now, because the walk after a win sets the pending target to 0.
        const uint16_t walkTo = data->moveToLevel;
        ASSERT_EQ(walkTo, 6);
        GridObjectArray* owner = board(resulttest::rules(0, 20));
        owner->score = 1500;
        tp::Widget* button = nullptr;
        if (c.fromWin) {
            WinLayer* win = openWin(owner);
            seconds(0.3f);
            button = widget(win, "Button_next");
        } else {
            LoseLayer* lose = openLose(owner);
            seconds(0.5f);
            button = widget(lose, "Button_quit");
        }
        // Decoding must already be under way while the result screen is up; otherwise the zero
        // checked after the tap would prove nothing.
        EXPECT_GT(roadPicturesDecodingAhead(), 0);
        tap(button);
        frames(1);
        tp::Scene* running = tp::Director::getInstance()->getRunningScene();
        ASSERT_EQ(childrenOf<PathLayer>(running).size(), 1u);
        // The returning map took what was decoded for it and dropped the rest.
        EXPECT_EQ(roadPicturesDecodingAhead(), 0);
        // Tells pictures taken over by the map from pictures merely dropped, as both leave nothing
        // decoding ahead.
        EXPECT_GT(childrenOf<PathLayer>(running)[0]->getPathPictures().loadedCount(), 0);
        // The walk uses up the pending target; the failure screen leaves it for later.
        EXPECT_EQ(data->moveToLevel, c.walks ? 0 : walkTo);
    }
}

// The layer is added straight to the scene, with no board to read a score from. It must still be
// created with its star widgets in place.
TEST_F(LoseWinLayerTest, AWinScreenWithoutABoardLogsAndShowsNoStar) {
    WinLayer* win = WinLayer::create();
    ASSERT_NE(win, nullptr);
    scene->addChild(win);
    EXPECT_TRUE(loggedContaining("no board"));
    // Long enough for three stars to have appeared on a normal win, so a star shown late would be
    // caught.
    seconds(1.5f);
    for (int i = 1; i <= 3; ++i) {
        tp::Widget* star = widget(win, "ImageView_star" + std::to_string(i));
        ASSERT_NE(star, nullptr);
        EXPECT_FALSE(star->isVisible());
    }
}

}  // namespace

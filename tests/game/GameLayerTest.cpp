// The HUD: the layout and counters by target mode, the captions, the moves
// pulse, the score bar and its stars, the items by slot, the single instance
// and the back key.
#include <gtest/gtest.h>

#include "Classes/shell/KeybackLayer.h"
#include "HudFixture.h"
#include "engine/resources/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LabelBMFontWidget.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/LoadingBar.h"

using hudtest::HudFixture;
using hudtest::Rules;
using hudtest::scoreLevel;

namespace {

// Gives a marker such as "<no score>" when the widget is missing or is not a bitmap font label, so
// a comparison fails with the name in its message instead of dereferencing null.
std::string textOf(GameLayer* layer, const char* name) {
    auto* label = HudFixture::widget<tp::LabelBMFontWidget>(layer, name);
    return label ? label->getText() : "<no " + std::string(name) + ">";
}

// Where a widget sits in the layout file itself, before the HUD moved anything.
tp::Vec2 layoutPosition(const char* file, const char* name) {
    // Reads the layout file instead of the HUD's own tree, so shifts made by a HUD under test do
    // not leak into the reference. The result is relative to the widget's parent, so compare it
    // with getPosition and not with a world position.
    tp::Widget* root = tp::LayoutReader::widgetFromFile(file);
    tp::Widget* w = root ? tp::UIHelper::seekWidgetByName(root, name) : nullptr;
    // A missing widget yields a spot far outside the screen, which makes the position checks of
    // the callers fail rather than match a plausible zero.
    return w ? w->getPosition() : tp::Vec2(-9999, -9999);
}

}  // namespace

// --- the layout files ---------------------------------------------------------------

TEST_F(HudFixture, BothLayoutsLoadCleanlyWithEveryWidgetOfItsKind) {
    // One entry per widget class the HUD relies on. A name found with the wrong class counts as a
    // failure here, just like a missing one.
    enum Kind { ButtonKind, LabelKind, BarKind, ImageKind };
    const struct {
        const char* name;
        Kind kind;
    } widgets[] = {
        {"Button_back", ButtonKind},         {"target", LabelKind},
        {"score", LabelKind},                {"LoadingBar_score", BarKind},
        {"star1", ImageKind},                {"star2", ImageKind},
        {"star3", ImageKind},                {"leftStep", LabelKind},
        {"leftStepCount", LabelKind},        {"ImageView_peach", ImageKind},
        {"LabelBMFont_peachCount", LabelKind}, {"ImageView_xiandan", ImageKind},
        {"LabelBMFont_xiandanCount", LabelKind}, {"ImageView_hamber", ImageKind},
        {"LabelBMFont_hamberCount", LabelKind}, {"ImageView_add5", ImageKind},
        {"LabelBMFont_add5Count", LabelKind},
    };
    for (const char* file : {GameLayer::kLayoutScore, GameLayer::kLayoutCollect}) {
        SCOPED_TRACE(file);
        // Cleared for each file so that a message left by the first layout is not blamed on the
        // second.
        errors.clear();
        tp::Widget* root = tp::LayoutReader::widgetFromFile(file);
        ASSERT_NE(root, nullptr);
        // The streamed part is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(errors.empty()) << errors.front();
        EXPECT_FLOAT_EQ(root->getContentSize().height, 960);
        for (const auto& w : widgets) {
            tp::Widget* found = tp::UIHelper::seekWidgetByName(root, w.name);
            ASSERT_NE(found, nullptr) << w.name;
            // Exactly one of the four branches can apply, the one for the expected kind, and its
            // cast must succeed. A LabelKind row whose widget is a plain image therefore gives
            // false.
            const bool rightKind = (w.kind == ButtonKind && dynamic_cast<tp::Button*>(found)) ||
                                   (w.kind == LabelKind && dynamic_cast<tp::LabelBMFontWidget*>(found)) ||
                                   (w.kind == BarKind && dynamic_cast<tp::LoadingBar*>(found)) ||
                                   (w.kind == ImageKind && dynamic_cast<tp::ImageView*>(found));
            EXPECT_TRUE(rightKind) << w.name;
        }
        // Wrapped in std::string so the comparison is by characters and not by pointer.
        const bool collecting = std::string(file) == GameLayer::kLayoutCollect;
        // Checked both ways: the word must be present in the collecting layout and absent from the
        // score layout, because other tests tell the two apart by this widget.
        EXPECT_EQ(dynamic_cast<tp::LabelBMFontWidget*>(tp::UIHelper::seekWidgetByName(root, "LabelBMFont_20")) !=
                      nullptr,
                  collecting);
    }
}

// --- layout and counters by target mode -----------------------------------------

TEST_F(HudFixture, LayoutAndCountersFollowTheTargetMode) {
    struct Case {
        const char* what;
        Rules rules;
        const char* layout;
        bool xiandanShown;
        // How far the HUD moved the peach picture from its place in the layout file, in points,
        // with y pointing up: -4 means four points lower.
        float peachShiftX, peachShiftY;
        const char* peachPicture;
    };
    // The ingredients value decides which counters are needed: with 12 both peaches and xiandan
    // are shown, with 3 only peaches. A counter left alone moves 25 to the right, and gourds reuse
    // the peach counter with another picture and a further drop of 4.
    const Case cases[] = {
        {"score", scoreLevel(), GameLayer::kLayoutScore, false, 0, 0, "textures/peach.png"},
        {"jelly", scoreLevel({{"targetMode", 1}}), GameLayer::kLayoutScore, false, 0, 0, "textures/peach.png"},
        {"peach and xiandan", scoreLevel({{"targetMode", 2}, {"ingredients", 12}}), GameLayer::kLayoutCollect, true,
         0, 0, "textures/peach.png"},
        {"peaches only", scoreLevel({{"targetMode", 2}, {"ingredients", 3}}), GameLayer::kLayoutCollect, false, 25,
         0, "textures/peach.png"},
        {"gourds", scoreLevel({{"targetMode", 3}, {"calabash", 5}}), GameLayer::kLayoutCollect, false, 25, -4,
         "gourd_small.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameLayer* layer = hud(c.rules);
        ASSERT_NE(layer, nullptr);
        // Only the collecting layout has the second caption word.
        EXPECT_EQ(widget(layer, "LabelBMFont_20") != nullptr, c.layout == GameLayer::kLayoutCollect);
        auto* xiandan = widget(layer, "ImageView_xiandan");
        auto* xiandanCount = widget(layer, "LabelBMFont_xiandanCount");
        ASSERT_NE(xiandan, nullptr);
        ASSERT_NE(xiandanCount, nullptr);
        // The xiandan widgets exist in both layouts, but their visibility is checked only in the
        // collecting one, so the false in the score and jelly rows is not asserted.
        if (c.layout == GameLayer::kLayoutCollect) {
            EXPECT_EQ(xiandan->isVisible(), c.xiandanShown);
            EXPECT_EQ(xiandanCount->isVisible(), c.xiandanShown);
        }
        auto* peach = widget<tp::ImageView>(layer, "ImageView_peach");
        ASSERT_NE(peach, nullptr);
        // The shift is measured against the file rather than against fixed coordinates, so moving
        // the peach in the layout does not break this test.
        const tp::Vec2 before = layoutPosition(c.layout, "ImageView_peach");
        EXPECT_FLOAT_EQ(peach->getPositionX() - before.x, c.peachShiftX);
        EXPECT_FLOAT_EQ(peach->getPositionY() - before.y, c.peachShiftY);
        const tp::Vec2 countBefore = layoutPosition(c.layout, "LabelBMFont_peachCount");
        // The number has to move sideways together with its picture, or the two would drift apart.
        EXPECT_FLOAT_EQ(widget(layer, "LabelBMFont_peachCount")->getPositionX() - countBefore.x, c.peachShiftX);
        EXPECT_EQ(peach->getTextureName(), c.peachPicture);
        layer->removeFromParent();
    }
}

TEST_F(HudFixture, TheLayoutHangsFromTheTopOfTheVisibleArea) {
    tp::Director* director = tp::Director::getInstance();
    // A phone as tall as the design, a wider tablet that crops the top and bottom, a taller phone.
    for (tp::Size frame : {tp::Size(640, 1136), tp::Size(768, 1024), tp::Size(1080, 2340)}) {
        SCOPED_TRACE(frame.width);
        // The frame size comes before the design resolution because the visible area is worked out
        // from both. The HUD is built after that, since it takes its place from the visible area.
        director->setFrameSize(frame);
        director->setDesignResolutionSize(tp::Size(640, 1136), tp::ResolutionPolicy::NoBorder);
        // For the 768 by 1024 tablet the larger scale wins, 768 / 640 = 1.2. The visible height is
        // 1024 / 1.2 = 853.33, its origin is (1136 - 853.33) / 2 = 141.33, and the top lies at
        // 994.67.
        const float top = director->getVisibleOrigin().y + director->getVisibleSize().height;
        GameLayer* layer = hud(scoreLevel());
        auto* root = widget(layer, "Panel_game");
        ASSERT_NE(root, nullptr);
        EXPECT_FLOAT_EQ(worldPosition(root).x, 0);
        // The layout is 960 high and its position is its lower edge. On the two phones the top is
        // 1136 and the panel sits at 176; on the tablet it sits at about 34.67. The x stays 0 even
        // where the tall phone crops the sides.
        EXPECT_FLOAT_EQ(worldPosition(root).y, top - 960);
        layer->removeFromParent();
    }
}

// --- captions and the counter -------------------------------------------------------

TEST_F(HudFixture, CaptionsAndCountFollowTheModeAndTheLimit) {
    struct Case {
        const char* what;
        Rules rules;
        const char* caption;
        const char* secondWord;  // null: the layout has none
        const char* count;
    };
    // A move limit of 20 starts with 23 moves; a time level has no move limit.
    const Case cases[] = {
        {"score, moves", scoreLevel(), "Moves", nullptr, "23"},
        {"score, 75 seconds", {{"targetMode", 0}, {"timeLimit", 75}, {"scoreTarget3", 4000}}, "Time", nullptr,
         "01:15"},
        {"jelly", scoreLevel({{"targetMode", 1}}), "Moves", nullptr, "23"},
        {"jelly with a time limit still counts moves", scoreLevel({{"targetMode", 1}, {"timeLimit", 75}}), "Moves",
         nullptr, "23"},
        {"ingredients", scoreLevel({{"targetMode", 2}, {"ingredients", 1}}), "Moves", "left", "23"},
        {"gourds", scoreLevel({{"targetMode", 3}, {"calabash", 4}}), "Moves", "left", "23"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameLayer* layer = hud(c.rules);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(textOf(layer, "leftStep"), c.caption);
        // Rows without a second word skip the lookup, as textOf would return its missing-widget
        // marker there.
        if (c.secondWord) {
            EXPECT_EQ(textOf(layer, "LabelBMFont_20"), c.secondWord);
        }
        EXPECT_EQ(textOf(layer, "leftStepCount"), c.count);
        // The score caption starts at zero in every mode, including those whose goal is not a
        // score.
        EXPECT_EQ(textOf(layer, "score"), "0");
        layer->removeFromParent();
    }
}

TEST_F(HudFixture, SecondsReadAsMinutesAndSecondsWithoutAPulse) {
    GameLayer* layer = hud(scoreLevel());
    auto* count = widget(layer, "leftStepCount");
    frames(30);  // let the opening pulse end
    // Minutes are padded to two digits but not capped or turned into hours: 6039 seconds is 100 *
    // 60 + 39 and reads 100:39.
    const struct {
        int seconds;
        const char* text;
    } cases[] = {{75, "01:15"}, {0, "00:00"}, {59, "00:59"}, {60, "01:00"}, {600, "10:00"}, {6039, "100:39"}};
    for (const auto& c : cases) {
        layer->changeTimeOrStemp(c.seconds, true);
        EXPECT_EQ(textOf(layer, "leftStepCount"), c.text);
        // Six frames are 0.1 s, the point where a moves pulse would stand at 1.1. A scale of
        // exactly 1 there shows that no pulse was started.
        frames(6);
        EXPECT_FLOAT_EQ(count->getScale(), 1.0f) << c.seconds;
    }
}

TEST_F(HudFixture, MovesPulseUpAndBackDown) {
    GameLayer* layer = hud(scoreLevel());
    auto* count = widget(layer, "leftStepCount");
    // Building the HUD starts a pulse of its own. It has to run out first, or the frame counts
    // below would not begin at scale 1.
    frames(30);
    layer->changeTimeOrStemp(17, false);
    EXPECT_EQ(textOf(layer, "leftStepCount"), "17");
    // Frame table of the scale at 60 frames a second.
    const struct {
        // Counted from the call to changeTimeOrStemp. The pulse rises for 12 frames to 1.2 and
        // falls for 12 more; the row at 40 shows that it stays at rest afterwards.
        int frame;
        float scale;
    } table[] = {{0, 1.0f}, {6, 1.1f}, {12, 1.2f}, {18, 1.1f}, {24, 1.0f}, {40, 1.0f}};
    // Frames already played. The rows hold absolute times, so each step runs only the difference:
    // 0, 6, 6, 6, 6 and then 16 frames.
    int at = 0;
    for (const auto& row : table) {
        frames(row.frame - at);
        at = row.frame;
        EXPECT_NEAR(count->getScale(), row.scale, 0.01f) << "frame " << row.frame;
    }
}

TEST_F(HudFixture, AMoveDuringAPulseRestartsItInsteadOfStackingTwo) {
    GameLayer* layer = hud(scoreLevel());
    auto* count = widget(layer, "leftStepCount");
    frames(30);
    layer->changeTimeOrStemp(17, false);
    frames(12);  // at the top of the pulse
    layer->changeTimeOrStemp(16, false);
    // The second call must replace the running action. Two pulses on one label would both write
    // its scale.
    EXPECT_EQ(count->getNumberOfRunningActions(), 1u);
    // A full pulse takes 24 frames, counted from the restart. It must end at 1 and not at the 1.2
    // where the first one was cut off.
    frames(24);
    EXPECT_NEAR(count->getScale(), 1.0f, 0.01f);
}

// --- score bar and stars ----------------------------------------------------------------

TEST_F(HudFixture, StarMarkersSitAtTheirShareOfTheBar) {
    struct Case {
        int targets[3];
        // Each target divided by the third one, which stands for the full bar: 300 / 1500 = 0.2
        // and 1200 / 1500 = 0.8.
        float shares[3];
    };
    const Case cases[] = {{{1000, 2000, 4000}, {0.25f, 0.5f, 1.0f}}, {{300, 1200, 1500}, {0.2f, 0.8f, 1.0f}}};
    for (const Case& c : cases) {
        GameLayer* layer = hud(scoreLevel({{"scoreTarget1", c.targets[0]},
                                           {"scoreTarget2", c.targets[1]},
                                           {"scoreTarget3", c.targets[2]}}));
        auto* bar = widget(layer, "LoadingBar_score");
        ASSERT_NE(bar, nullptr);
        // The box is in the coordinates of the bar's parent, so its left edge is converted through
        // the parent. The width is used unconverted, which holds as long as nothing above the bar
        // is scaled.
        const tp::Rect box = bar->getBoundingBox();
        const float left = bar->getParent()->convertToWorldSpace(tp::Vec2(box.minX(), 0)).x;
        const float width = box.size.width;
        // With a bar of no width all three markers would be expected at nearly the same spot and
        // the check would say little.
        ASSERT_GT(width, 100);
        const char* names[] = {"star1", "star2", "star3"};
        for (int i = 0; i < 3; ++i) {
            auto* star = widget(layer, names[i]);
            // The third marker is pulled 10 points back from the right end of the bar; the first
            // two sit exactly at their share.
            const float expected = left + width * c.shares[i] - (i == 2 ? 10 : 0);
            EXPECT_NEAR(worldPosition(star).x, expected, 0.01f) << names[i] << " of " << c.targets[2];
            // Heights stay as the layout has them.
            EXPECT_FLOAT_EQ(star->getPositionY(), layoutPosition(GameLayer::kLayoutScore, names[i]).y);
        }
        layer->removeFromParent();
    }
}

TEST_F(HudFixture, StarMarkersOnTheShippedBar) {
    // The bar is 412 points wide and centred on the screen: 114 to 526.
    GameLayer* layer = hud(scoreLevel());
    // Fixed numbers instead of values read from the bar, so a changed bar in the layout shows up
    // here. The first target is a quarter of the third, and 412 / 4 = 103.
    EXPECT_NEAR(worldPosition(widget(layer, "star1")).x, 114 + 103, 0.01f);
    EXPECT_NEAR(worldPosition(widget(layer, "star2")).x, 320, 0.01f);
    EXPECT_NEAR(worldPosition(widget(layer, "star3")).x, 526 - 10, 0.01f);
}

TEST_F(HudFixture, ScoreFillsTheBarAndTurnsEachStarGoldOnceWithItsSound) {
    GameLayer* layer = hud(scoreLevel());
    GridObjectArray* b = layer->getBoard();
    auto* bar = widget<tp::LoadingBar>(layer, "LoadingBar_score");
    EXPECT_FLOAT_EQ(bar->getPercent(), 0);
    // The rows build on each other within one HUD, so stars stay gold from row to row. The
    // percentage is cut, not rounded: 999 of 4000 is 24.975 and gives 24. It stops at 100 when the
    // score goes past the third target, and passing two targets in one jump plays both sounds in
    // order.
    const struct {
        int score;
        float percent;
        bool gold[3];
        std::vector<std::string> sounds;  // played by this step
    } steps[] = {
        {0, 0, {false, false, false}, {}},
        {999, 24, {false, false, false}, {}},
        {1000, 25, {true, false, false}, {"sfx/1_star.mp3"}},
        {1999, 49, {true, false, false}, {}},
        {4000, 100, {true, true, true}, {"sfx/2_star.mp3", "sfx/3_star.mp3"}},
        {9000, 100, {true, true, true}, {}},
        {9000, 100, {true, true, true}, {}},
    };
    const char* names[] = {"star1", "star2", "star3"};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.score);
        // Emptied before each step so that effects() holds just what this step played; a repeated
        // sound for an old star would show up.
        tp::AudioEngine::getInstance()->getRecorder().clear();
        // The score belongs to the board. The HUD reads it from there when changeScoreLeve is
        // called, so the order of these two lines matters.
        b->score = step.score;
        layer->changeScoreLeve();
        EXPECT_FLOAT_EQ(bar->getPercent(), step.percent);
        EXPECT_EQ(textOf(layer, "score"), std::to_string(step.score));
        for (int i = 0; i < 3; ++i) {
            auto* star = widget<tp::ImageView>(layer, names[i]);
            EXPECT_EQ(star->getTextureName() == "star01_g.png", step.gold[i]) << names[i];
            // Stars are numbered from 1, while the table and the names start at 0.
            EXPECT_EQ(layer->isStarReached(i + 1), step.gold[i]);
        }
        EXPECT_EQ(effects(), step.sounds);
    }
}

TEST_F(HudFixture, AHigherStarWaitsForTheOneBelowIt) {
    // Targets out of order: the second is passed first but only counts once the first is reached.
    GameLayer* layer = hud(scoreLevel({{"scoreTarget1", 3000}, {"scoreTarget2", 2000}, {"scoreTarget3", 4000}}));
    GridObjectArray* b = layer->getBoard();
    tp::AudioEngine::getInstance()->getRecorder().clear();  // the board's own opening sounds
    b->score = 2500;
    layer->changeScoreLeve();
    EXPECT_FALSE(layer->isStarReached(2));
    EXPECT_TRUE(effects().empty());
    // At 3000 the first star is reached, and the second, whose 2000 was passed earlier, follows in
    // the same call. The third needs 4000 and stays off.
    b->score = 3000;
    layer->changeScoreLeve();
    EXPECT_TRUE(layer->isStarReached(1));
    EXPECT_TRUE(layer->isStarReached(2));
    EXPECT_FALSE(layer->isStarReached(3));
    EXPECT_EQ(effects(), (std::vector<std::string>{"sfx/1_star.mp3", "sfx/2_star.mp3"}));
}

TEST_F(HudFixture, WithSoundOffNoStarSoundAndNoMusic) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        // Set before the HUD is built, because the music starts while it is being built.
        data->setSoundTag(on);
        tp::AudioEngine::getInstance()->getRecorder().clear();
        GameLayer* layer = hud(scoreLevel());
        bool music = false;
        for (const tp::AudioRecord& r : tp::AudioEngine::getInstance()->getRecorder().records())
            if (r.kind == tp::AudioRecord::Kind::PlayMusic && r.path == "music/music2.mp3" && r.loop) music = true;
        EXPECT_EQ(music, on);
        // Drops the music and the opening sounds, so the count below covers the star sounds alone:
        // three when sound is on, none when it is off.
        tp::AudioEngine::getInstance()->getRecorder().clear();
        layer->getBoard()->score = 5000;
        layer->changeScoreLeve();
        EXPECT_TRUE(layer->isStarReached(3));  // the stars turn gold either way
        EXPECT_EQ(effects().size(), on ? 3u : 0u);
        layer->removeFromParent();
    }
}

TEST_F(HudFixture, ALevelWithoutAThirdTargetNeitherCrashesNorMovesTheMarkers) {
    // Written without scoreLevel, whose rules bring a third target along. Without that target
    // there is nothing to divide a score by.
    GameLayer* layer = hud({{"targetMode", 0}, {"moveLimit", 20}});
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(loggedContaining("third score target"));
    EXPECT_FLOAT_EQ(widget(layer, "star3")->getPositionX(), layoutPosition(GameLayer::kLayoutScore, "star3").x);
    layer->getBoard()->score = 10;
    layer->changeScoreLeve();
    // With no third target, a score of 10 already shows a full bar.
    EXPECT_FLOAT_EQ(widget<tp::LoadingBar>(layer, "LoadingBar_score")->getPercent(), 100);
    EXPECT_EQ(textOf(layer, "score"), "10");
}

// --- goal and collection counters -----------------------------------------------------------

TEST_F(HudFixture, GoalAndCollectionCountersShowArrivedOverNeeded) {
    // An ingredients value of 12 asks for two peaches and one xiandan, which gives the 2 and the 1
    // after the slashes below.
    GameLayer* layer = hud(scoreLevel({{"targetMode", 2}, {"ingredients", 12}}));
    EXPECT_EQ(textOf(layer, "target"), "Target: 1000");
    layer->changeGoalScore(2500);
    EXPECT_EQ(textOf(layer, "target"), "Target: 2500");
    // The argument is the number that has arrived; the needed number comes from the board.
    layer->changePeach(1);
    EXPECT_EQ(textOf(layer, "LabelBMFont_peachCount"), "1/2");
    layer->changeXiandan(0);
    EXPECT_EQ(textOf(layer, "LabelBMFont_xiandanCount"), "0/1");
    // Sets the needed number on the board directly, so this level can test gourds too. The gourd
    // count is written to the peach label, replacing the "1/2" from above.
    layer->getBoard()->setNeedGourd(7);
    layer->changeHulu(3);
    EXPECT_EQ(textOf(layer, "LabelBMFont_peachCount"), "3/7");
}

TEST_F(HudFixture, GourdsFlyToTheCounterPicture) {
    GameLayer* layer = hud(scoreLevel({{"targetMode", 3}, {"calabash", 5}}));
    const tp::Vec2 inLayout = layoutPosition(GameLayer::kLayoutCollect, "ImageView_peach");
    // The layout hangs from y 1136 - 960; the lone gourd counter moved 25 right and 4 down.
    const tp::Vec2 at = layer->getHuluPosition();
    // The layout hangs at x 0, so the sideways place on screen is the layout's own plus the shift
    // of the lone counter.
    EXPECT_FLOAT_EQ(at.x, inLayout.x + 25);
    EXPECT_FLOAT_EQ(at.y, inLayout.y + 176 - 4);
}

// --- items ----------------------------------------------------------------------------------

TEST_F(HudFixture, ItemsShowOnlyInOpenSlotsWithTheirCharges) {
    struct Case {
        bool hammerOpen, extraOpen;
    };
    // Kept aside because every case swaps the fixture's record for its own and must put this one
    // back.
    PlayData* shared = data;
    for (Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(std::to_string(c.hammerOpen) + std::to_string(c.extraOpen));
        // A record of its own per case: slots never close again once open.
        tp::KeyValueStore store;
        data = new PlayData(store);
        data->loadFromStore();
        // Charges are given whether or not the slot is open, so a hidden item is hidden by its
        // slot and not by an empty count.
        data->ownHero(3, 2);
        data->ownHero(4, 5);
        if (c.hammerOpen) data->unlockHeroHole(3);
        if (c.extraOpen) data->unlockHeroHole(4);
        GameLayer* layer = hud(scoreLevel());
        // Both widgets must exist even for closed slots; a closed slot hides its item instead of
        // leaving it out.
        ASSERT_NE(layer->getHammerWidget(), nullptr);
        ASSERT_NE(layer->getExtraStepWidget(), nullptr);
        EXPECT_EQ(layer->getHammerWidget(), widget(layer, "ImageView_hamber"));
        EXPECT_EQ(layer->getExtraStepWidget(), widget(layer, "ImageView_add5"));
        EXPECT_EQ(layer->getHammerWidget()->isVisible(), c.hammerOpen);
        EXPECT_EQ(layer->getExtraStepWidget()->isVisible(), c.extraOpen);
        if (c.hammerOpen) {
            EXPECT_EQ(textOf(layer, "LabelBMFont_hamberCount"), "2");
        }
        if (c.extraOpen) {
            EXPECT_EQ(textOf(layer, "LabelBMFont_add5Count"), "5");
        }
        // Fetched while the HUD is still there, since the board is reached through it and has to
        // be removed separately.
        GridObjectArray* b = layer->getBoard();
        layer->removeFromParent();
        b->removeFromParent();
        frames(1);  // board and HUD go before their record
        // Gives back the reference taken by new while the store the record was built on is still
        // in scope.
        data->release();
        data = shared;
    }
}

// --- instance, touch and the back key ----------------------------------------------------------

TEST_F(HudFixture, TheInstanceIsTheNewestHudAndClearsWhenItGoes) {
    EXPECT_EQ(GameLayer::getIns(), nullptr);
    GameLayer* first = hud(scoreLevel());
    EXPECT_EQ(GameLayer::getIns(), first);
    // A replay builds the next HUD before the old scene goes.
    GameLayer* second = hud(scoreLevel());
    EXPECT_EQ(GameLayer::getIns(), second);
    // The older HUD goes after the newer one took over. Its departure must not clear an instance
    // that is no longer its own.
    first->removeFromParent();
    // Lets the old HUD really go before the check, which would otherwise prove nothing.
    frames(1);
    EXPECT_EQ(GameLayer::getIns(), second);
    second->removeFromParent();
    frames(1);  // the pool lets the last reference go
    EXPECT_EQ(GameLayer::getIns(), nullptr);
}

TEST_F(HudFixture, WithoutABoardThereIsNoHud) {
    EXPECT_EQ(GameLayer::create(nullptr), nullptr);
    EXPECT_TRUE(loggedContaining("Classes/game/GameLayer"));
    // A refused creation must not leave a half-built HUD registered as the instance.
    EXPECT_EQ(GameLayer::getIns(), nullptr);
}

TEST_F(HudFixture, TouchAndTheBackButtonWaitForPlayToStart) {
    GameLayer* layer = hud(scoreLevel());
    // The layer and the button carry separate touch flags, and both must be off in a HUD whose
    // play has not begun.
    EXPECT_FALSE(layer->isTouchEnabled());
    auto* back = widget(layer, "Button_back");
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->isTouchEnabled());
}

TEST_F(HudFixture, TheBackKeyOpensAndClosesTheQuitBox) {
    GameLayer* layer = hud(scoreLevel());
    EXPECT_TRUE(layer->isKeypadEnabled());
    // The same call opens the box and, with the box showing, closes it again.
    layer->keyBackClicked();
    EXPECT_TRUE(KeybackLayer::isShowing());
    layer->keyBackClicked();
    EXPECT_FALSE(KeybackLayer::isShowing());
}

TEST_F(HudFixture, AMissingLayoutIsLoggedAndTheHudStillTakesEveryCall) {
    // The board is built by hand and before the resource root changes, so that only the HUD's
    // layout is missing.
    GridObjectArray* b = board(scoreLevel({{"targetMode", 2}, {"ingredients", 12}}));
    scene->addChild(b, 1);
    tp::FileUtils* files = tp::FileUtils::getInstance();
    const std::string root = files->getResourceRoot();
    files->setResourceRoot(std::filesystem::temp_directory_path().string() + "/tp-hud-no-resources");
    GameLayer* layer = GameLayer::create(b);
    // Put back before the first ASSERT, which leaves the test on failure and would otherwise leave
    // later tests looking in the wrong folder.
    files->setResourceRoot(root);
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(loggedContaining("tumbleplum_game_2.ExportJson"));
    scene->addChild(layer, 2);
    // From here each counter is updated with no widgets behind it; the calls must pass without
    // touching a null label, bar or star.
    b->score = 5000;
    layer->changeScoreLeve();
    layer->changeTimeOrStemp(10, false);
    layer->changeTimeOrStemp(10, true);
    layer->changePeach(1);
    layer->changeXiandan(1);
    layer->changeHulu(1);
    layer->changeGoalScore(1);
    frames(30);
    EXPECT_EQ(layer->getHammerWidget(), nullptr);
    // Star progress follows the score and not the pictures: 5000 passes all three targets although
    // there is no marker to turn gold.
    EXPECT_TRUE(layer->isStarReached(3));
}

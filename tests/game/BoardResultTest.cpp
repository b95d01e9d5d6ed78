// The board's side of a result: won or lost, stars, which dialog opens, the
// continue offered once and then the final failure screen, and the win screen
// taking the board into a scene of its own.
#include <gtest/gtest.h>

#include "Classes/game/EndLayer.h"
#include "Classes/game/LoseLayer.h"
#include "Classes/game/WinLayer.h"
#include "ResultFixture.h"
#include "engine/director/TransitionScene.h"
#include "engine/scene/Sprite.h"

namespace {

using resulttest::ResultFixture;

// Tests the end of a level from the board's side. Each test gets a board from ResultFixture,
// writes score, counters and levelFinished straight into it instead of playing moves, calls the
// result method, then lets time run and reads which layers opened and what the board holds.
// Passing false to board() builds it without a HUD, which is enough for judging a result but not
// for opening a dialog. The timed tests read just before and just after the moment a change is
// due.
class BoardResultTest : public ResultFixture {};

// Winning and stars are judged apart: the stars follow the score alone, so a jelly level with one
// jelly left and 5000 points is lost and still counts 3 stars.
TEST_F(BoardResultTest, WinAndStarsFromGoalAndScore) {
    struct Case {
        const char* what;
        // As the rows use it: 0 asks for score only, 1 for jelly, 2 for ingredients, 3 for gourds.
        // Any goal also needs the first score target, and mode 7, which is none of these, is not
        // won even with 5000 points.
        int mode;
        int score;
        int jellyLeft;
        int gourds;        // collected, of 5 needed
        int peachArrived;  // of 2 needed
        bool won;
        int stars;
    } cases[] = {
        {"score level exactly at target 1", 0, 1000, 0, 0, 0, true, 1},
        {"score level just below target 1", 0, 999, 0, 0, 0, false, 0},
        {"score level at target 2", 0, 2000, 0, 0, 0, true, 2},
        {"score level past target 3", 0, 9000, 0, 0, 0, true, 3},
        {"jelly cleared, score too low", 1, 500, 0, 0, 0, false, 0},
        {"jelly left, score high", 1, 5000, 1, 0, 0, false, 3},
        {"jelly cleared, score at target 2", 1, 2500, 0, 0, 0, true, 2},
        {"ingredients short by one", 2, 5000, 0, 0, 1, false, 3},
        {"ingredients all down", 2, 1200, 0, 0, 2, true, 1},
        {"gourds short", 3, 5000, 0, 4, 0, false, 3},
        {"gourds enough", 3, 1000, 0, 5, 0, true, 1},
        {"unknown mode", 7, 5000, 0, 0, 0, false, 3},
    };
    // One board serves all rows. Each row writes the mode, the score and the counters again, so
    // nothing carries over from the row before.
    GridObjectArray* owner = board(resulttest::rules(0, 20), false);
    for (const Case& c : cases) {
        owner->targetMode = c.mode;
        owner->score = c.score;
        owner->jellyLeft = c.jellyLeft;
        // The needs are set in every mode, so the score rows also show that another mode's unmet
        // goal is ignored: 0 of 5 gourds and 0 of 2 peaches still win.
        owner->setNeedGourd(5);
        owner->gourdCount = c.gourds;
        owner->ingredientKinds[0].needed = 2;
        owner->ingredientKinds[0].arrived = static_cast<uint8_t>(c.peachArrived);
        EXPECT_EQ(owner->isWinResult(), c.won) << c.what;
        EXPECT_EQ(owner->getOwnedStarCount(), c.stars) << c.what;
    }
}

// Follows one level through two failures. The first opens the offer, continuing sets revived, and
// after that a failure no longer leads to an offer.
TEST_F(BoardResultTest, TheContinueIsOfferedOnceThenTheFailureScreen) {
    GridObjectArray* owner = board(resulttest::rules(0, 20));
    GameLayer* hud = owner->gameLayer;
    ASSERT_NE(hud, nullptr);
    // The end of the level is written in by hand: no moves left and the level marked finished.
    owner->setLeftMove(0);
    owner->levelFinished = true;

    owner->showLoseLayer();
    ASSERT_NE(EndLayer::getIns(), nullptr);
    EXPECT_FALSE(EndLayer::getIns()->isQuitMode());
    EXPECT_EQ(EndLayer::getIns()->getParent(), owner);
    EXPECT_FALSE(hud->isVisible());
    seconds(0.5f);

    tap(widget(EndLayer::getIns(), "Button_revive"));
    seconds(0.8f);
    EXPECT_TRUE(owner->revived);
    EXPECT_FALSE(owner->levelFinished);
    // The 0 moves set above plus the 3 that continuing gives.
    EXPECT_EQ(owner->getLeftMove(), 3);
    EXPECT_TRUE(hud->isVisible());
    EXPECT_TRUE(hud->isTouchEnabled());
    EXPECT_TRUE(owner->isTouchEnabled());
    EXPECT_TRUE(childrenOf<EndLayer>(owner).empty());

    // The second failure goes straight to the failure screen, and only once.
    owner->setLeftMove(0);
    owner->levelFinished = true;
    owner->showLoseLayer();
    // Called twice on purpose: the second call must find the failure screen already there and not
    // stack another one, so the count below stays at 1.
    owner->showLoseLayer();
    EXPECT_EQ(EndLayer::getIns(), nullptr);
    EXPECT_EQ(childrenOf<LoseLayer>(owner).size(), 1u);
    EXPECT_NE(owner->getChildByTag(GridObjectArray::kLoseLayerTag), nullptr);
    EXPECT_FALSE(hud->isVisible());
}

// Without a HUD showLoseLayer() opens neither the offer nor the failure screen.
TEST_F(BoardResultTest, NoDialogWithoutAHud) {
    GridObjectArray* owner = board(resulttest::rules(0, 20), false);
    owner->showLoseLayer();
    EXPECT_EQ(EndLayer::getIns(), nullptr);
    EXPECT_TRUE(childrenOf<LoseLayer>(owner).empty());
}

TEST_F(BoardResultTest, ContinuingATimeLevelGivesTenSecondsAndRestartsTheClock) {
    GridObjectArray* owner = board(resulttest::rules(0, 0, 60));
    ASSERT_TRUE(owner->isTimeLevel());
    owner->setLeftTime(0);
    owner->levelFinished = true;
    // Kept for comparison: a time level gains seconds, and its move count must stay as it was.
    const short moves = owner->getLeftMove();
    owner->continueFromFail();
    EXPECT_EQ(owner->getLeftTime(), 10);
    EXPECT_EQ(owner->getLeftMove(), moves);
    // The extra 0.05 s puts both readings between two ticks of the clock: 9 at 1.05 s and 8 at
    // 2.05 s.
    seconds(1.05f);
    EXPECT_EQ(owner->getLeftTime(), 9);
    seconds(1.0f);
    EXPECT_EQ(owner->getLeftTime(), 8);
}

TEST_F(BoardResultTest, ContinuingAddsThreeToEveryCountdownPiece) {
    GridObjectArray* owner = board(resulttest::rules(0, 20));
    // Countdown pieces made from here on start at 1, so a single move is enough to run one out.
    owner->pepperTurns = 1;
    const int cells[][2] = {{2, 3}, {6, 6}};
    for (const auto& at : cells) {
        GridObject* cell = owner->cellAt(at[0], at[1]);
        ASSERT_TRUE(cell && cell->objectImage);
        // The cell's old picture is taken off first, because the next call gives the cell a new
        // one.
        cell->objectImage->removeFromParent();
        owner->objectCreateImage(cell, false, true);
        ASSERT_EQ(owner->getCountdownNumber(at[0], at[1]), 1);
    }
    owner->useOneMove();  // the first one runs out
    ASSERT_EQ(owner->getCountdownNumber(2, 3), 0);
    owner->levelFinished = true;
    owner->continueFromFail();
    // This piece went from 1 to 0 with the move, and 0 + 3 gives 3.
    EXPECT_EQ(owner->getCountdownNumber(2, 3), 3);
    EXPECT_EQ(owner->getCountdownNumber(6, 6), 3);
    EXPECT_EQ(owner->getCountdownNumber(4, 4), -1);  // an ordinary piece stays one
}

TEST_F(BoardResultTest, ContinuingSlidesTheBoardBackWithAnOvershoot) {
    GridObjectArray* owner = board(resulttest::rules(1, 20));
    ASSERT_NE(owner->gridLayer, nullptr);
    seconds(3);  // the opening slide and banner are over
    // Nothing may still be moving the layer when its position is set by hand.
    owner->gridLayer->stopAllActions();
    // One design width to the right, so the board starts fully off the screen.
    owner->gridLayer->setPosition(640, 0);
    owner->levelFinished = true;
    owner->continueFromFail();
    // Frame table: 0.5 s at -20, 0.7 s at 0.
    seconds(0.5f);
    // The reading falls on a frame, not exactly on the turning point, hence the tolerance. At 0.7
    // s the slide has ended and the position must be exact.
    EXPECT_NEAR(owner->gridLayer->getPositionX(), -20, 1.5f);
    seconds(0.2f);
    EXPECT_FLOAT_EQ(owner->gridLayer->getPositionX(), 0);
}

TEST_F(BoardResultTest, AMetGoalEndsTheContinuedLevelAgain) {
    // A jelly level whose jelly is gone when the player continues: the end check
    // 0.7 s later finishes it once more.
    GridObjectArray* owner = board(resulttest::rules(1, 20));
    owner->jellyLeft = 0;
    owner->levelFinished = true;
    owner->continueFromFail();
    EXPECT_FALSE(owner->levelFinished);
    // Read at 0.6 s and again at 0.8 s, on either side of the check at 0.7 s.
    seconds(0.6f);
    EXPECT_FALSE(owner->levelFinished);
    seconds(0.2f);
    EXPECT_TRUE(owner->levelFinished);
}

TEST_F(BoardResultTest, TheWinScreenTakesTheBoardIntoASceneOfItsOwn) {
    GridObjectArray* owner = board(resulttest::rules(0, 20));
    owner->score = 2100;
    GameLayer* hud = owner->gameLayer;
    ASSERT_NE(hud, nullptr);
    owner->showWinLayer();
    EXPECT_EQ(owner->gameLayer, nullptr);
    EXPECT_FALSE(owner->hasHud());
    // Looked at before any frame runs: the board has dropped the HUD, and it may be freed once the
    // frame ends.
    EXPECT_EQ(hud->getParent(), nullptr);
    frames(1);
    // While the fade lasts, the running scene is the transition itself; the win screen's own scene
    // takes over only when it is done, which is why time runs on before the next look.
    auto* fade = dynamic_cast<tp::TransitionCrossFade*>(tp::Director::getInstance()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), GridObjectArray::kWinFadeSeconds);
    seconds(0.3f);
    tp::Scene* running = tp::Director::getInstance()->getRunningScene();
    const auto wins = childrenOf<WinLayer>(running);
    ASSERT_EQ(wins.size(), 1u);
    // The old scene is gone; the board lives on with the win screen.
    EXPECT_EQ(wins[0]->getBoard(), owner);
    EXPECT_EQ(owner->score, 2100);
}

}  // namespace

// Hurrying the finale: a tap while a finished level's finale runs (specials left
// firing, leftover moves turning into stripes, the result banner, the slide-out)
// runs the rest of it kFinaleHurry times faster. The same seeded level played
// with and without the tap ends on the same board, score and generator state,
// in fewer frames; the result dialog and what follows run at their own pace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/game/EndLayer.h"
#include "Classes/game/GameLayer.h"
#include "TurnTestSupport.h"

namespace {

using boardtest::Properties;
using boardtest::TurnFixture;

constexpr int kNoTap = -1;

Properties rules(int mode) {
    return {{"numberOfColours", 5}, {"targetMode", mode},   {"moveLimit", 20},      {"scoreTarget1", 1000},
            {"scoreTarget2", 2000}, {"scoreTarget3", 4000}, {"randomSeed", 7}};
}

struct Finale {
    int frames = 0;  // from the level's end to the frame its result dialog opened
    int score = 0;
    std::vector<int> codes;  // the 81 cells when the dialog opened, -1 for no piece
    long nextDraw = 0;       // the generator's next number: equal when it drew as often
    bool dialogOpened = false;
};

class FinaleHurryTest : public TurnFixture {
protected:
    // The dialog of the result: the continue offer on the board, or the win scene.
    static bool dialogOpen(GridObjectArray* board) {
        if (GameScene::boardOf(tp::Director::getInstance()->getRunningScene()) != board) return true;
        for (tp::Node* child : board->getChildren())
            if (dynamic_cast<EndLayer*>(child)) return true;
        return false;
    }

    static void tap(tp::Vec2 at) {
        tp::TouchDispatcher* touches = tp::Director::getInstance()->getTouchDispatcher();
        touches->touchesBegan({1}, {at});
        touches->touchesEnded({1}, {at});
    }

    // A won jelly level with five moves left and two stripes still on the board, or a
    // lost score level with a wrapped piece and a stripe left; `hurryAtStart` asks
    // for the hurry before the level ends, as a reduced-motion setting would.
    Finale run(bool won, int tapAtFrame, bool hurryAtStart = false, bool reducedMotion = false) {
        tp::Director::getInstance()->reset();
        data->setReducedMotion(reducedMotion);
        GridObjectArray* board = play(rules(won ? 1 : 0));
        if (hurryAtStart) board->hurryFinale();
        paint(board, {"", "  R", "", "", "    C", "", won ? "" : "      W"});
        board->score = won ? 1500 : 200;
        board->jellyLeft = 0;
        board->setLeftMove(won ? 5 : 0);
        // Play before the end keeps its pace whatever was asked.
        frames(5);
        EXPECT_EQ(tp::Director::getInstance()->getStepsPerFrame(), 1);
        board->levelFinishCheck();
        EXPECT_TRUE(board->isFinaleRunning());
        Finale result;
        while (!dialogOpen(board) && result.frames < 60 * 120) {
            if (result.frames == tapAtFrame) tap(tp::Vec2(320, 568));
            frames(1);
            ++result.frames;
        }
        result.dialogOpened = dialogOpen(board);
        result.score = board->score;
        for (const auto& row : board->grid)
            for (const GridObject* cell : row) result.codes.push_back(cell->objectImage ? cell->color : -1);
        result.nextDraw = board->random().next();
        EXPECT_FALSE(board->isFinaleRunning());
        EXPECT_EQ(tp::Director::getInstance()->getStepsPerFrame(), 1) << "the dialog runs at its own pace";
        return result;
    }
};

TEST_F(FinaleHurryTest, ATapRunsTheRestFasterToTheSameBoardScoreAndDraws) {
    constexpr int kTapAt = 30;
    for (const bool won : {true, false}) {
        SCOPED_TRACE(won ? "a won jelly level with moves left" : "a lost score level with specials left");
        const Finale plain = run(won, kNoTap);
        ASSERT_TRUE(plain.dialogOpened);
        // Long enough that the tap falls inside it and a faster rest shows.
        ASSERT_GT(plain.frames, 4 * kTapAt);
        const Finale tapped = run(won, kTapAt);
        ASSERT_TRUE(tapped.dialogOpened);
        EXPECT_EQ(tapped.score, plain.score);
        EXPECT_EQ(tapped.codes, plain.codes);
        EXPECT_EQ(tapped.nextDraw, plain.nextDraw);
        // After the tap each frame takes four steps: the rest takes a quarter of its frames.
        const int rest = plain.frames - kTapAt;
        EXPECT_NEAR(tapped.frames, kTapAt + (rest + 3) / 4, 1) << "plain " << plain.frames;

        // Asked for before the end, or by the reduced-motion setting: hurried from its start.
        for (const bool reduced : {false, true}) {
            const Finale early = run(won, kNoTap, !reduced, reduced);
            EXPECT_EQ(early.score, plain.score) << reduced;
            EXPECT_EQ(early.codes, plain.codes) << reduced;
            EXPECT_NEAR(early.frames, (plain.frames + 3) / 4, 1) << reduced;
        }
        data->setReducedMotion(false);
    }
}

TEST_F(FinaleHurryTest, TapsOutsideTheFinaleHurryNothing) {
    // During play a tap is a touch on the board like any other.
    GridObjectArray* board = play(rules(0));
    tap(board->getCellPosition(4, 4));
    frames(1);
    EXPECT_FALSE(board->isFinaleHurried());
    EXPECT_EQ(tp::Director::getInstance()->getStepsPerFrame(), 1);
    // Once the offer of a lost level is open, taps on it leave the pace alone.
    board->score = 0;
    board->setLeftMove(0);
    board->levelFinishCheck();
    while (!dialogOpen(board) && board->isFinaleRunning()) frames(1);
    tap(tp::Vec2(320, 568));
    frames(1);
    EXPECT_FALSE(board->isFinaleHurried());
    EXPECT_EQ(tp::Director::getInstance()->getStepsPerFrame(), 1);
}

TEST_F(FinaleHurryTest, LeavingTheSceneDuringAHurriedFinaleRestoresThePace) {
    GridObjectArray* board = play(rules(1));
    board->jellyLeft = 0;
    board->setLeftMove(5);
    board->levelFinishCheck();
    board->hurryFinale();
    EXPECT_EQ(tp::Director::getInstance()->getStepsPerFrame(), GridObjectArray::kFinaleHurry);
    tp::Director::getInstance()->replaceScene(tp::Scene::create());
    frames(1);
    EXPECT_EQ(tp::Director::getInstance()->getStepsPerFrame(), 1);
}

}  // namespace

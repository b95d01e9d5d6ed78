// A fresh player's first level: the board waits behind the lesson, takes
// only the taught swaps, and plays freely once the lesson is passed.
#include <gtest/gtest.h>

#include "Classes/board/GridObjectArray.h"
#include "Classes/game/GameScene.h"
#include "tests/tutorial/TeachTestSupport.h"

using teachtest::TeachFixture;
using tp::Vec2;

namespace {

void frames(int n) {
    for (int i = 0; i < n; ++i) tp::Director::getInstance()->mainLoop(1.0f / 60);
}

void drag(Vec2 from, Vec2 to) {
    tp::TouchDispatcher* touches = tp::Director::getInstance()->getTouchDispatcher();
    touches->touchesBegan({0}, {from});
    frames(1);
    touches->touchesMoved({0}, {(from + to) * 0.5f});
    touches->touchesMoved({0}, {to});
    frames(1);
    touches->touchesEnded({0}, {to});
}

bool waitFor(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        frames(1);
    }
    return done();
}

}  // namespace

class LevelOneLessonTest : public TeachFixture {};

TEST_F(LevelOneLessonTest, TheTaughtSwapsLeadThroughTheLessonAndThenTheLevelPlays) {
    ASSERT_FALSE(data->isLeadGroupPassed(1));
    tp::Scene* game = GameScene::createLevel(1);
    ASSERT_NE(game, nullptr);
    tp::Director::getInstance()->replaceScene(game);
    frames(2);
    GridObjectArray* board = GameScene::boardOf(tp::Director::getInstance()->getRunningScene());
    ASSERT_NE(board, nullptr);
    board->retain();
    ASSERT_EQ(board->leadSeq, 1);

    // Play starts behind step 1.
    ASSERT_TRUE(waitFor([] { return overlay() != nullptr; }, 60 * 6));
    EXPECT_EQ(board->leadSeq, 2);
    const short movesAtStart = board->getLeftMove();

    // Step 3's swap is a line too, but only the taught piece may be moved now.
    drag(Vec2(145, 568), Vec2(215, 568));
    frames(60);
    EXPECT_EQ(board->getLeftMove(), movesAtStart);
    EXPECT_TRUE(board->isStill());

    struct Taught {
        Vec2 from, to;
        int counterAfterTurn;
    };
    const Taught swaps[] = {{{495, 644}, {565, 644}, 3}, {{355, 644}, {355, 568}, 4}, {{145, 568}, {215, 568}, 0}};
    short moves = movesAtStart;
    for (const Taught& t : swaps) {
        SCOPED_TRACE("swap from (" + std::to_string(t.from.x) + ", " + std::to_string(t.from.y) + ")");
        drag(t.from, t.to);
        ASSERT_TRUE(waitFor([&] { return board->getLeftMove() == moves - 1; }, 60));
        --moves;
        EXPECT_EQ(overlay(), nullptr) << "a step stays on screen while its move plays";
        ASSERT_TRUE(waitFor([&] { return board->isStill() && overlay() != nullptr; }, 60 * 20));
        EXPECT_EQ(board->leadSeq, t.counterAfterTurn);
    }

    // Step 4 closes the lesson on any tap.
    EXPECT_TRUE(overlay()->isGroupEnd());
    drag(Vec2(320, 1000), Vec2(320, 1000));
    frames(1);
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_TRUE(data->isLeadGroupPassed(1));
    EXPECT_TRUE(data->isLevelLeadPassed(1));

    // From now on any line-making swap is the player's; no step comes back after it.
    bool played = false;
    for (int row = 0; row < 9 && !played; ++row) {
        for (int column = 0; column + 1 < 9 && !played; ++column) {
            drag(board->getCellPosition(row, column), board->getCellPosition(row, column + 1));
            frames(30);
            played = board->getLeftMove() == moves - 1;
            ASSERT_TRUE(waitFor([&] { return board->isStill(); }, 60 * 20));
        }
    }
    EXPECT_TRUE(played);
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_EQ(board->leadSeq, 0);
    board->release();

    // Level 1 built again teaches nothing.
    tp::Scene* again = GameScene::createLevel(1);
    ASSERT_NE(again, nullptr);
    tp::Director::getInstance()->replaceScene(again);
    frames(60 * 5);
    EXPECT_EQ(GameScene::boardOf(again)->leadSeq, 0);
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

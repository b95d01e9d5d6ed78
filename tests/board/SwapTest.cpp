// Touches and swaps on a board in play: the 20-point rule and its order, the
// refusals, the swing-back of a fruitless swap, one move per turn, the busy
// flags, and a tap that skips the opening banner.
#include <gtest/gtest.h>

#include "TurnTestSupport.h"

namespace boardtest {
namespace {

class SwapTest : public TurnFixture {
protected:
    GridObjectArray* quiet() {
        GridObjectArray* board = play(plainRules());
        EXPECT_TRUE(settle(board));
        paintQuiet(board);
        return board;
    }
};

TEST_F(SwapTest, ADragPicksItsNeighbourByTheTwentyPointRule) {
    struct Case {
        tp::Vec2 by;
        int toRow, toColumn;  // -1: no swap
    };
    const Case cases[] = {
        {{19, 0}, -1, -1},  {{-19, 0}, -1, -1}, {{0, 19}, -1, -1}, {{0, -19}, -1, -1}, {{19, -19}, -1, -1},
        {{20, 0}, 4, 5},    {{-20, 0}, 4, 3},   {{0, 20}, 3, 4},   {{0, -20}, 5, 4},
        // The horizontal test comes first, then down before up.
        {{25, 30}, 4, 5},   {{-20, 40}, 4, 3},  {{5, -25}, 5, 4},
    };
    for (const Case& c : cases) {
        GridObjectArray* board = quiet();
        const int from = board->grid[4][4]->color;
        drag(board, 4, 4, c.by);
        if (c.toRow < 0) {
            EXPECT_EQ(board->swapTo, kNoCell) << c.by.x << "," << c.by.y;
            EXPECT_EQ(board->grid[4][4]->color, from);
            EXPECT_FALSE(board->actionRunning);
        } else {
            EXPECT_EQ(board->swapTo, cellIndex(c.toRow, c.toColumn)) << c.by.x << "," << c.by.y;
            EXPECT_EQ(board->grid[c.toRow][c.toColumn]->color, from) << "the data moves at once";
            EXPECT_TRUE(board->actionRunning);
        }
        tp::Director::getInstance()->reset();
    }
}

TEST_F(SwapTest, MovesOffTheAreaOrOntoBlockedCellsAreRefused) {
    GridObjectArray* board = play(plainRules(), {"ppppppppp", ".........", ".........", ".........", "....l....",
                                                 ".........", ".........", ".........", "........."});
    ASSERT_TRUE(settle(board));
    paintQuiet(board);
    takeSounds();
    struct Case {
        int row, column, direction;
    };
    const Case refused[] = {
        {0, 3, DIRECTION_UP}, {3, 0, DIRECTION_LEFT}, {8, 3, DIRECTION_DOWN}, {3, 8, DIRECTION_RIGHT},
        {4, 4, DIRECTION_LEFT},  // the locked piece cannot move
        {4, 3, DIRECTION_RIGHT}, // nor be swapped into
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(board->changePosition(c.row, c.column, c.direction)) << c.row << "," << c.column;
        EXPECT_FALSE(board->actionRunning);
    }
    EXPECT_TRUE(takeSounds().empty()) << "a refused move plays nothing";
}

TEST_F(SwapTest, TwoPlainPiecesOfOneColourOnlySwingOverAndBack) {
    GridObjectArray* board = quiet();
    paint(board, {"", "", "", "", "    rr"});
    const int moves = board->getLeftMove();
    EXPECT_FALSE(board->changePosition(4, 4, DIRECTION_RIGHT));
    EXPECT_TRUE(board->actionRunning);
    ASSERT_NE(board->grid[4][4]->fakeImage, nullptr);
    seconds(0.3f);
    EXPECT_TRUE(board->actionRunning) << "busy for 0.4 s";
    seconds(0.15f);
    EXPECT_FALSE(board->actionRunning);
    EXPECT_EQ(board->grid[4][4]->fakeImage, nullptr);
    EXPECT_EQ(board->getLeftMove(), moves);
    const std::vector<std::string> sounds = takeSounds();
    EXPECT_EQ(count(sounds, "sfx/switch_sound1.mp3"), 1);
    EXPECT_EQ(count(sounds, "sfx/negative_switch_sound1.mp3"), 1);
    EXPECT_EQ(count(sounds, "sfx/combo_sound1.mp3"), 0) << "the match check never ran";
}

TEST_F(SwapTest, TwoSpecialsOfOneColourAreSwapped) {
    GridObjectArray* board = quiet();
    paint(board, {"", "", "", "", "    RW"});
    EXPECT_TRUE(board->changePosition(4, 4, DIRECTION_RIGHT));
    EXPECT_EQ(board->grid[4][5]->color, COLOR_RED + 1);
    EXPECT_EQ(board->grid[4][4]->color, COLOR_RED + 3);
}

TEST_F(SwapTest, AFruitlessSwapSwingsBackAndCostsNoMove) {
    GridObjectArray* board = quiet();
    const int left = board->grid[4][4]->color, right = board->grid[4][5]->color;
    const int moves = board->getLeftMove();
    EXPECT_TRUE(board->changePosition(4, 4, DIRECTION_RIGHT));
    EXPECT_EQ(board->grid[4][4]->color, right);
    ASSERT_TRUE(settle(board));
    EXPECT_EQ(board->grid[4][4]->color, left);
    EXPECT_EQ(board->grid[4][5]->color, right);
    EXPECT_EQ(board->getLeftMove(), moves);
    EXPECT_FALSE(board->grid[4][4]->moved);
    EXPECT_EQ(count(takeSounds(), "sfx/negative_switch_sound1.mp3"), 1);
    EXPECT_EQ(board->swapFrom, kNoCell);
}

TEST_F(SwapTest, AMatchingSwapCountsOneMoveHowEverLongItsCascade) {
    GridObjectArray* board = quiet();
    // Swapping (4,4) down makes a red line in row 5; the rest is quiet.
    paint(board, {"", "", "", "", "    r", "   y rr"});
    const int moves = board->getLeftMove();
    drag(board, 4, 4, tp::Vec2(0, -40));
    frames(1);
    EXPECT_TRUE(board->actionRunning);
    seconds(0.25f);
    EXPECT_TRUE(board->crushRunning) << "the turn runs after the check";
    EXPECT_EQ(board->getLeftMove(), moves - 1);
    // Touches are ignored while the turn runs.
    const int color = board->grid[0][0]->color;
    drag(board, 0, 0, tp::Vec2(40, 0));
    EXPECT_EQ(board->grid[0][0]->color, color);
    ASSERT_TRUE(settle(board));
    EXPECT_EQ(board->getLeftMove(), moves - 1);
    EXPECT_EQ(board->combo, 0) << "the turn end resets the combo";
    EXPECT_GE(board->score, 60);
}

TEST_F(SwapTest, TheOpeningBannerStartsPlayWhenItEndsOrAtATap) {
    // TangSheng sits in the first slot from the start and holds play back 1.2 s more.
    ASSERT_TRUE(data->hasEquipedTangsheng());
    const float opening = 2.5f + 1.2f;
    for (bool tap : {false, true}) {
        GridObjectArray* board = play(levelXml(plainRules(), fullBoard()), false);
        seconds(0.75f);  // the slide-in
        ASSERT_NE(board->getChildByTag(GridObjectArray::kGoalBannerTag), nullptr);
        EXPECT_TRUE(board->actionRunning);
        if (tap) {
            tp::Director::getInstance()->getTouchDispatcher()->touchesBegan({1}, {tp::Vec2(320, 568)});
            tp::Director::getInstance()->getTouchDispatcher()->touchesEnded({1}, {tp::Vec2(320, 568)});
            EXPECT_EQ(board->getChildByTag(GridObjectArray::kGoalBannerTag), nullptr);
            EXPECT_FALSE(board->actionRunning);
            EXPECT_TRUE(board->isTouchEnabled());
        } else {
            seconds(opening - 0.1f);
            EXPECT_TRUE(board->actionRunning) << "still in the opening";
            seconds(0.15f);
            EXPECT_FALSE(board->actionRunning);
        }
        EXPECT_TRUE(settle(board));
        seconds(3.0f);
        EXPECT_EQ(count(takeSounds(), "sfx/info_swoop_out1.mp3"), tap ? 0 : 1);
        tp::Director::getInstance()->reset();
    }
}

TEST_F(SwapTest, NoSwapIsTakenBeforePlayStarts) {
    // Seconds into a level, with TangSheng's 1.2 s (play starts at 0.7 + 2.5 + 1.2):
    //   0.08  sliding in: a line-making swap is refused, no move spent
    //   0.75  the banner is up: a tap skips it, and play starts 1.2 s later
    //   1.25  waiting for TangSheng: still refused
    //   2.00  play: the same swap is taken
    GridObjectArray* board = play(levelXml(plainRules(), fullBoard()), false);
    paintQuiet(board);
    paint(board, {"", "", "", "", "    r", "   y rr"});  // (4,4) down makes a red line in row 5
    const int moves = board->getLeftMove();
    frames(4);  // the fifth frame of the level
    drag(board, 4, 4, tp::Vec2(0, -40));
    frames(1);
    EXPECT_EQ(board->grid[4][4]->color, COLOR_RED) << "the swap waits for a board on screen";
    EXPECT_FALSE(board->actionRunning);
    seconds(0.7f);
    ASSERT_NE(board->getChildByTag(GridObjectArray::kGoalBannerTag), nullptr);
    tp::TouchDispatcher* touches = tp::Director::getInstance()->getTouchDispatcher();
    touches->touchesBegan({1}, {tp::Vec2(320, 568)});
    touches->touchesEnded({1}, {tp::Vec2(320, 568)});
    seconds(0.5f);
    drag(board, 4, 4, tp::Vec2(0, -40));
    EXPECT_EQ(board->grid[4][4]->color, COLOR_RED) << "TangSheng still holds play back";
    EXPECT_FALSE(board->isStill());
    seconds(0.75f);
    ASSERT_TRUE(board->isStill());
    drag(board, 4, 4, tp::Vec2(0, -40));
    EXPECT_NE(board->grid[4][4]->color, COLOR_RED);
    ASSERT_TRUE(settle(board));
    EXPECT_EQ(board->getLeftMove(), moves - 1);
}

}  // namespace
}  // namespace boardtest

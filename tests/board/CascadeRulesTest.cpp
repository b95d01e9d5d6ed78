// What the match checks of a cascade must leave alone or finish: an owed
// colour clear takes a colour that is on the board, a new special's pop and a
// waiting wrapped piece's blink run to their end, and a reshuffle that closes
// a line crushes it.
#include <gtest/gtest.h>

#include <algorithm>

#include "EffectsTestSupport.h"
#include "engine/scene/Sprite.h"

namespace boardtest {
namespace {

using CascadeRulesTest = SpecialsFixture;

const std::vector<std::string> kNoPieces(9, "---------");

// A colour bomb that owes its clear, as a bomb swapped with a wrapped piece leaves it.
void oweColourClear(GridObjectArray* board, int row, int column) {
    GridObject* cell = board->grid[row][column];
    ASSERT_EQ(cell->color, COLOR_BOMB);
    cell->pendingBomb = BOMB_COLOR;
    cell->moved = true;
}

TEST_F(CascadeRulesTest, AnOwedColourClearTakesTheLargestColourOrNothing) {
    struct Case {
        const char* name;
        std::string topRow;
        std::string clearedTopRow;  // 'x' no piece, '.' a piece
        int bombSounds;
    };
    // Red two, blue one, purple one: no colour has three, so the draw must take red.
    const Case cases[] = {
        {"no colour of three: the largest", "rr-b-u---", "xxx.x.xxx", 1},
        {"no piece at all: nothing", "---------", "xxxxxxxxx", 0},
    };
    // Several seeds, so that a draw which merely happens to land on the right colour shows.
    for (const Case& c : cases) {
        for (int seed = 1; seed <= 5; ++seed) {
            std::vector<std::string> lines = kNoPieces;
            lines[0] = c.topRow;
            lines[4] = "----*----";
            const Properties rules = {{"numberOfColours", 5}, {"moveLimit", 20}, {"randomSeed", seed}};
            GridObjectArray* board = quietBoard(lines, fullBoard(), rules);
            oweColourClear(board, 4, 4);
            EXPECT_TRUE(board->checkCrush()) << c.name << " seed " << seed;
            const std::vector<std::string> after = emptied(board);
            EXPECT_EQ(after[0], c.clearedTopRow) << c.name << " seed " << seed;
            EXPECT_EQ(after[4][4], 'x') << c.name << ": the bomb itself goes";
            EXPECT_EQ(board->grid[4][4]->pendingBomb, BOMB_NONE) << c.name;
            EXPECT_EQ(count(takeSounds(), "sfx/colour_bomb1.mp3"), c.bombSounds) << c.name << " seed " << seed;
            ASSERT_TRUE(settle(board)) << c.name << ": the cascade never ended";
            EXPECT_EQ(restFaults(board), "") << c.name;
            tp::Director::getInstance()->reset();
        }
    }
}

// The pivot of a four lies after the cell the check measured, or is a swapped
// cell whose copy the check drops at its end: in both the pop must go on.
TEST_F(CascadeRulesTest, ANewStripeFinishesItsPopWhileTheCheckGoesOn) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        int measuredRow, measuredColumn;  // the moved cell of a cascade; -1: a swap makes the four
        int swapRow, swapColumn, direction;
        int pivotRow, pivotColumn;
    };
    const Case cases[] = {
        {"cascade, four in a column", {"", "", "", "..r", "..r", "..r", "..r"}, 3, 2, 0, 0, 0, 6, 2},
        {"cascade, four in a row", {"", "", "", "", "..rrrr"}, 4, 2, 0, 0, 0, 4, 3},
        {"swap, four in a row", {"", "", "", "....r", "..rrbr"}, -1, -1, 3, 4, DIRECTION_DOWN, 4, 4},
    };
    for (const Case& c : cases) {
        GridObjectArray* board = quietBoard(c.lines);
        if (c.measuredRow >= 0) {
            board->grid[c.measuredRow][c.measuredColumn]->moved = true;
            ASSERT_TRUE(board->checkCrush()) << c.name;
        } else {
            swapAndCheck(board, c.swapRow, c.swapColumn, c.direction);
        }
        const GridObject* pivot = board->grid[c.pivotRow][c.pivotColumn];
        ASSERT_NE(pivot->objectImage, nullptr) << c.name;
        ASSERT_TRUE(pivot->color == COLOR_RED + 1 || pivot->color == COLOR_RED + 2) << c.name << " " << pivot->color;
        tp::Sprite* picture = pivot->objectImage;
        float peak = picture->getScale();
        for (int i = 0; i < 24; ++i) {
            frames(1);
            peak = std::max(peak, picture->getScale());
        }
        EXPECT_NEAR(peak, 1.4f, 0.02f) << c.name;
        EXPECT_FLOAT_EQ(picture->getScale(), 1.0f) << c.name;
        ASSERT_TRUE(settle(board)) << c.name;
        EXPECT_EQ(restFaults(board), "") << c.name;
        tp::Director::getInstance()->reset();
    }
}

// The swapped wrapped piece's cell still has its copy when the blast goes off.
TEST_F(CascadeRulesTest, ASwappedWrappedPieceBlinksUntilItsSecondBlast) {
    GridObjectArray* board = quietBoard({"", "", "", "....W", "..rrb"});
    swapAndCheck(board, 3, 4, DIRECTION_DOWN);
    GridObject* wrapped = board->grid[4][4];
    ASSERT_EQ(wrapped->pendingBomb, BOMB_WRAPPER);
    ASSERT_NE(wrapped->objectImage, nullptr);
    EXPECT_EQ(wrapped->fakeImage, nullptr);
    tp::Sprite* picture = wrapped->objectImage;
    int hidden = 0;
    for (int i = 0; i < 20; ++i) {
        frames(1);
        if (!picture->isVisible()) ++hidden;
    }
    EXPECT_GT(hidden, 0) << "the waiting piece does not blink";
    ASSERT_TRUE(settle(board));
    EXPECT_EQ(restFaults(board), "");
}

// Locked pieces keep their colours through a reshuffle. Around (4, 4) they
// stand in pairs: purple to the left, orange above, green to the right, blue
// below. With four colours in play the recoloured (4, 4) avoids purple and
// orange, so it closes a line with the green or the blue pair.
TEST_F(CascadeRulesTest, AReshuffleThatClosesALineCrushesIt) {
    const std::vector<std::string> level = {"ppppppppp", ".........", "....l....", "....l....", "..ll.ll..",
                                            "....l....", "....l....", ".........", "........."};
    const Properties rules = {{"numberOfColours", 4}, {"moveLimit", 20}, {"randomSeed", 7}};
    GridObjectArray* board = quietBoard({"", "", "....o", "....o", "..uu.gg", "....b", "....b"}, level, rules);
    auto locks = [board] {
        int n = 0;
        for (const auto& row : board->grid)
            for (const GridObject* cell : row) n += cell->lockImage ? 1 : 0;
        return n;
    };
    ASSERT_EQ(locks(), 8);
    const int scoreBefore = board->score;

    ASSERT_TRUE(board->resetAllGrid());
    EXPECT_EQ(board->grid[4][4]->objectImage, nullptr) << "the closed line stays on the board";
    EXPECT_LE(locks(), 6) << "the line's locked pair keeps its locks";
    EXPECT_GT(board->score, scoreBefore);
    EXPECT_FALSE(board->canUseHeroAction()) << "items may act during the reshuffle's cascade";
    EXPECT_TRUE(board->chocolateHit);

    ASSERT_TRUE(settle(board)) << "the cascade never ended";
    EXPECT_EQ(restFaults(board), "");
    EXPECT_TRUE(board->canUseHeroAction());
}

}  // namespace
}  // namespace boardtest

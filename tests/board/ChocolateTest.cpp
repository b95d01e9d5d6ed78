// Chocolate growth: when a turn's end lets it grow, what blocks it, which
// neighbour it takes, the preferred cell, and growth inside a real turn.
#include <gtest/gtest.h>

#include "TurnTestSupport.h"

namespace {

using boardtest::BoardFixture;
using boardtest::TurnFixture;

// Chocolate at (4, 4) in the middle of a full board with create points on top.
const std::vector<std::string> kMiddleChocolate = {"ppppppppp", ".........", ".........", ".........", "....h....",
                                                   ".........", ".........", ".........", "........."};

// The chocolate cells in reading order, as the match check lists them.
void listChocolate(const GridObjectArray* board, GridPointArray& out) {
    for (int r = 0; r < kGridSize; ++r)
        for (int c = 0; c < kGridSize; ++c)
            if (board->grid[r][c]->chocolateImage) out.add(r, c);
}

int chocolateCount(const GridObjectArray* board) {
    int n = 0;
    for (const auto& row : board->grid)
        for (const GridObject* cell : row) n += cell->chocolateImage ? 1 : 0;
    return n;
}

class ChocolateTest : public BoardFixture {
protected:
    GridObjectArray* buildSeeded(const std::vector<std::string>& rows, long seed) {
        GridObjectArray* board = GridObjectArray::createWithPlayData(data);
        board->setSeedOverride(seed);
        board->initWithtmx(tp::TmxMap::createWithXml(boardtest::levelXml(boardtest::plainRules(), rows), "chocolate"));
        return board;
    }
    // Grows once from the board's chocolate and returns the cell that turned, or -1.
    static int growOnce(GridObjectArray* board) {
        GridPointArray before;
        listChocolate(board, before);
        bool had[kGridSize * kGridSize] = {};
        for (const GridPoint* p : before.points()) had[p->row * 9 + p->column] = true;
        board->growChocolate(before);
        for (int i = 0; i < kGridSize * kGridSize; ++i)
            if (!had[i] && board->grid[i / 9][i % 9]->chocolateImage) return i;
        return -1;
    }
};

TEST_F(ChocolateTest, AHitTurnOrABoardWithoutChocolateDoesNotGrowAndForgetsThePreferredCell) {
    GridObjectArray* board = build(boardtest::plainRules(), kMiddleChocolate);
    board->lastSwallow = cellIndex(4, 5);
    board->chocolateHit = true;
    EXPECT_EQ(growOnce(board), -1);
    EXPECT_EQ(board->lastSwallow, kNoCell);

    board->lastSwallow = cellIndex(4, 5);
    board->chocolateHit = false;
    GridPointArray none;
    board->growChocolate(none);
    EXPECT_EQ(board->lastSwallow, kNoCell);
    EXPECT_EQ(chocolateCount(board), 1);
}

TEST_F(ChocolateTest, BlockedNeighboursKeepChocolateFromGrowing) {
    struct Case {
        const char* what;
        std::vector<std::string> level;  // rows 3 to 5 around the chocolate at (4, 4)
        std::string pieces;              // painted above, left, right, below: ' ' keeps the level's
        bool grows;
    } cases[] = {
        {"ordinary pieces around (control)", {".........", "....h....", "........."}, "    ", true},
        {"holes", {"....#....", "...#h#...", "....#...."}, "    ", false},
        {"locks", {"....l....", "...lhl...", "....l...."}, "    ", false},
        {"cream", {"....c....", "...chc...", "....c...."}, "    ", false},
        {"other chocolate", {"....h....", "...hhh...", "....h...."}, "    ", false},
        {"ingredients", {".........", "....h....", "........."}, "iiii", false},
        {"licorice", {".........", "....h....", "........."}, "qqqq", false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> rows = kMiddleChocolate;
        for (int i = 0; i < 3; ++i) rows[3 + i] = c.level[i];
        GridObjectArray* board = build(boardtest::plainRules(), rows);
        const int cells[4][2] = {{3, 4}, {4, 3}, {4, 5}, {5, 4}};
        for (int i = 0; i < 4; ++i) {
            if (c.pieces[i] == ' ') continue;
            std::vector<std::string> paintRows(9, std::string(9, ' '));
            paintRows[cells[i][0]][cells[i][1]] = c.pieces[i];
            paint(board, paintRows);
        }
        EXPECT_EQ(board->canSpawnChocklate(4, 4), c.grows) << c.what;
        // Neighbouring chocolate grows on its own other sides; alone, the count tells.
        if (chocolateCount(board) > 1) continue;
        EXPECT_EQ(growOnce(board) != -1, c.grows) << c.what;
    }
}

TEST_F(ChocolateTest, SpecialPiecesAreTakenOnlyWhenNoChocolateHasAnOrdinaryNeighbour) {
    // Above, left and right special; below ordinary: the ordinary one, whatever the draws.
    for (long seed = 1; seed <= 20; ++seed) {
        GridObjectArray* board = buildSeeded(kMiddleChocolate, seed);
        paint(board, {"", "", "", "    R    ", "   W C   ", "    r    "});
        EXPECT_EQ(growOnce(board), cellIndex(5, 4)) << "seed " << seed;
        EXPECT_EQ(board->grid[3][4]->color, COLOR_RED + 1);
    }
    // A chocolate beside specials only is passed over while another has an ordinary
    // neighbour; the growth still ends, in the ordinary one.
    const std::vector<std::string> twoChocolates = {"ppppppppp", ".........", ".h.......", ".........", ".........",
                                                    ".........", ".........", "......h..", "........."};
    for (long seed = 1; seed <= 20; ++seed) {
        GridObjectArray* board = buildSeeded(twoChocolates, seed);
        paint(board, {"", " R       ", "W C      ", " W       ", "", "", "      R  ", "     C W ", "      r  "});
        EXPECT_EQ(growOnce(board), cellIndex(8, 6)) << "seed " << seed;
    }
    // Nothing ordinary anywhere: a special piece is swallowed.
    GridObjectArray* board = buildSeeded(kMiddleChocolate, 3);
    paint(board, {"", "", "", "    R    ", "   W C   ", "    *    "});
    const int taken = growOnce(board);
    EXPECT_TRUE(taken == cellIndex(3, 4) || taken == cellIndex(4, 3) || taken == cellIndex(4, 5) ||
                taken == cellIndex(5, 4))
        << taken;
}

TEST_F(ChocolateTest, TheSwallowedCellIsChocolateAndThePreferredPlaceToGrowFrom) {
    // Chocolate far apart in the two bottom corners: the preferred one is the left.
    const std::vector<std::string> corners = {"ppppppppp", ".........", ".........", ".........", ".........",
                                              ".........", ".........", ".........", "h.......h"};
    GridObjectArray* board = build(boardtest::plainRules(), corners);
    const int first = growOnce(board);
    ASSERT_NE(first, -1);
    GridObject* swallowed = board->grid[first / 9][first % 9];
    EXPECT_EQ(board->lastSwallow, first);
    EXPECT_EQ(swallowed->objectImage, nullptr);
    ASSERT_NE(swallowed->chocolateImage, nullptr);
    EXPECT_FLOAT_EQ(swallowed->chocolateImage->getScale(), 0.01f);  // it grows in from nothing
    EXPECT_EQ(swallowed->chocolateImage->getPosition(), swallowed->gridImage->getPosition());
    EXPECT_FALSE(board->canBeSwallow(static_cast<signed char>(first / 9), static_cast<signed char>(first % 9)));

    // From a fresh pair of corners, with the right corner preferred, count where 200 growths start.
    int fromPreferred = 0;
    const int trials = 200;
    for (int t = 0; t < trials; ++t) {
        GridObjectArray* pair = buildSeeded(corners, t + 1);
        pair->lastSwallow = cellIndex(8, 8);
        const int grown = growOnce(pair);
        ASSERT_NE(grown, -1);
        if (grown / 9 >= 7 && grown % 9 >= 7) ++fromPreferred;
    }
    // 7 in 10 by preference plus its share of the walk: well above half, well below all.
    EXPECT_GT(fromPreferred, trials * 6 / 10);
    EXPECT_LT(fromPreferred, trials * 95 / 100);
}

class ChocolateTurnTest : public TurnFixture {};

TEST_F(ChocolateTurnTest, AQuietTurnGrowsChocolateAndOneThatBreaksItDoesNot) {
    struct Case {
        const char* what;
        int chocolateRow, chocolateColumn;
        int change;  // chocolate cells after the turn minus before
    } cases[] = {
        {"match far from the chocolate", 3, 8, +1},
        {"match beside the chocolate", 7, 0, -1},
    };
    for (const Case& c : cases) {
        std::vector<std::string> rows = boardtest::fullBoard();
        rows[c.chocolateRow][c.chocolateColumn] = 'h';
        GridObjectArray* board = play(boardtest::plainRules(), rows);
        paintQuiet(board);
        // Red at (8, 0), (8, 1) and (7, 2): swapping (7, 2) down lines up row 8.
        paint(board, {"", "", "", "", "", "", "", "  r      ", "rr       "});
        const int before = chocolateCount(board);
        drag(board, 7, 2, tp::Vec2(0, -40));
        ASSERT_TRUE(settle(board)) << c.what;
        EXPECT_EQ(chocolateCount(board), before + c.change) << c.what;
        EXPECT_EQ(count(takeSounds(), "sfx/chocolate_grows.mp3"), c.change > 0 ? 1 : 0) << c.what;
        tp::Director::getInstance()->reset();
    }
}

}  // namespace

// The search for one possible move, and the reshuffle of a board without one.
#include <gtest/gtest.h>

#include "BoardTestSupport.h"

namespace boardtest {
namespace {

using PossibleMoveTest = BoardFixture;

// A 9 x 9 board with no move in five colours: the colour of (r, c) is
// (r + 2c) mod 5, so no two cells one or two apart in a row or column match.
// Red is left out for the tests to paint their patterns with.
const std::vector<std::string>& noMoveBoard() {
    static const std::vector<std::string> rows = {"uoygbuoyg", "gbuoygbuo", "oygbuoygb", "buoygbuoy", "ygbuoygbu",
                                                  "uoygbuoyg", "gbuoygbuo", "oygbuoygb", "buoygbuoy"};
    return rows;
}

TEST_F(PossibleMoveTest, FindsEachShapeOfMoveAndRecordsItsCells) {
    struct Case {
        const char* what;
        std::vector<std::string> pattern;
        std::vector<int> cells;  // the two in line, then the one that moves in
    };
    const Case cases[] = {
        {"pair with a piece diagonally left of the gap", {"  r      ", "   rr    "}, {1 * 9 + 3, 1 * 9 + 4, 0 * 9 + 2}},
        {"pair with a piece two to the right", {"   rr r  "}, {3, 4, 6}},
        {"gap in a row filled from above", {"    r    ", "   rqr   "}, {9 + 3, 9 + 5, 4}},
        {"gap in a row filled from below", {"   rqr   ", "    r    "}, {3, 5, 9 + 4}},
        {"vertical pair with a piece above-right", {"    r    ", "   r     ", "   r     "}, {9 + 3, 18 + 3, 4}},
        {"gap in a column filled from the left", {"   r     ", "  rq     ", "   r     "}, {3, 18 + 3, 9 + 2}},
        {"striped piece in line with plain ones", {"   Rr r  "}, {3, 4, 6}},
    };
    for (const Case& c : cases) {
        GridObjectArray* board = build(plainRules());
        paint(board, noMoveBoard());
        ASSERT_FALSE(board->canCrushInOneStep()) << "the base board must have no move";
        paint(board, c.pattern);
        ASSERT_TRUE(board->canCrushInOneStep()) << c.what;
        EXPECT_EQ(board->possibleCrushCount, 1) << c.what;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(board->possibleCrush[i], c.cells[i]) << c.what << " cell " << i;
    }
}

TEST_F(PossibleMoveTest, BlockersAndColourlessPiecesOfferNoMove) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;  // level layout
        std::vector<std::string> pattern;
    };
    const Case cases[] = {
        {"the piece that would move in is locked", {"pplpppppp"}, {"  r      ", "   rr    "}},
        {"the cell it would move into is locked", {"ppppppppp", "..l......"}, {"  r      ", "   rr    "}},
        {"the gap is locked", {"ppppppppp", ".........", "....l...."}, {"         ", "    r    ", "   rqr   "}},
        {"colour bombs", fullBoard(), {"  *      ", "   **    "}},
        {"licorice", fullBoard(), {"  q      ", "   qq    "}},
        {"ingredients", fullBoard(), {"  i      ", "   ii    "}},
    };
    for (const Case& c : cases) {
        GridObjectArray* board = build(plainRules(), c.rows);
        paint(board, noMoveBoard());
        paint(board, c.pattern);
        EXPECT_FALSE(board->canCrushInOneStep()) << c.what;
        EXPECT_EQ(board->possibleCrushCount, 0) << c.what;
        EXPECT_EQ(board->possibleCrush[0], -1) << c.what;
    }
}

TEST_F(PossibleMoveTest, OnlyTheFirstMoveFoundIsKept) {
    GridObjectArray* board = build(plainRules());
    board->possibleCrushCount = 0;
    board->addPossibleCrush(1, 2, 3);
    board->addPossibleCrush(4, 5, 6);
    EXPECT_EQ(board->possibleCrush[0], 1);
    EXPECT_EQ(board->possibleCrush[2], 3);
    // A new search starts the record again.
    paint(board, noMoveBoard());
    paint(board, {"   rr r  "});
    ASSERT_TRUE(board->canCrushInOneStep());
    EXPECT_EQ(board->possibleCrush[0], 3);
}

TEST_F(PossibleMoveTest, ReshuffleGivesAMoveKeepsKindsAndLeavesBlockersAlone) {
    GridObjectArray* board = build(plainRules(), {"ppppppppp", "l........"});
    paint(board, noMoveBoard());
    paint(board, {"C        ", "  *      "});
    const int locked = board->grid[1][0]->color;
    board->chocolateHit = false;
    ASSERT_FALSE(board->canCrushInOneStep());
    EXPECT_TRUE(board->resetAllGrid());
    EXPECT_TRUE(board->canCrushInOneStep());
    EXPECT_TRUE(board->chocolateHit);  // no chocolate spreads after a reshuffle
    EXPECT_EQ(board->grid[0][0]->color % 100, KIND_COL_STRIPE);
    EXPECT_EQ(board->grid[1][2]->color, COLOR_BOMB);
    EXPECT_EQ(board->grid[1][0]->color, locked);
}

TEST_F(PossibleMoveTest, AStartingBoardWithoutAMoveIsReshuffled) {
    // Four cells in a row and two colours: many first fills have no move.
    const std::vector<std::string> strip = {"####pppp#"};
    for (int seed = 1; seed <= 40; ++seed) {
        GridObjectArray* board = build({{"numberOfColours", 2}, {"moveLimit", 20}, {"randomSeed", seed}}, strip);
        EXPECT_TRUE(board->canCrushInOneStep()) << "seed " << seed;
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(PossibleMoveTest, AReshuffleWhoseRandomRoundsFindNoMoveMakesOneWithoutALine) {
    // Four cells in a row and six colours: a random reshuffle gives a move only
    // about once in twenty rounds, so some seeds use up all of them.
    const std::vector<std::string> strip = {"####pppp#"};
    int made = 0;
    tp::setLogSink([&made](tp::LogLevel, const std::string& line) {
        if (line.find("one was made") != std::string::npos) ++made;
    });
    for (int seed = 1; seed <= 40; ++seed) {
        GridObjectArray* board = build({{"numberOfColours", 6}, {"moveLimit", 20}, {"randomSeed", seed}}, strip);
        paint(board, {"    uoyg "});
        ASSERT_FALSE(board->canCrushInOneStep());
        EXPECT_TRUE(board->resetAllGrid()) << "seed " << seed;
        EXPECT_TRUE(board->canCrushInOneStep()) << "seed " << seed;
        for (int c = 4; c <= 6; ++c)
            EXPECT_FALSE(board->isSameColor(0, c, 0, c + 1) && board->isSameColor(0, c, 0, c + 2)) << "seed " << seed;
    }
    EXPECT_GT(made, 0) << "no seed needed the move made on purpose";
}

TEST_F(PossibleMoveTest, ALayoutThatCanNeverOfferAMoveStopsWithAnError) {
    GridObjectArray* board = build(plainRules(), {"#########", "####pp###"});
    EXPECT_FALSE(board->canCrushInOneStep());
    EXPECT_TRUE(loggedContaining("no move"));
    EXPECT_GT(pieces(board)[9 + 4], 0);  // the cells are filled all the same
}

}  // namespace
}  // namespace boardtest

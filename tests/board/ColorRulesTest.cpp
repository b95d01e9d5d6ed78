// Which pieces count as one colour, and the cell predicates that the rest of
// the board reads instead of looking at pictures itself.
#include <gtest/gtest.h>

#include "BoardTestSupport.h"

namespace boardtest {
namespace {

using ColorRulesTest = BoardFixture;

// Each pair is painted into (0, 0) and (0, 1) of row 0 and asked in both orders, so the answer may
// not depend on which cell comes first.
TEST_F(ColorRulesTest, SameColorAcrossKindsBombsIngredientsAndEmptyCells) {
    struct Case {
        char a, b;
        bool same;
    };
    // Stripes, wrapped pieces and gourds carry their colour's base code plus a small offset, so R,
    // C, W and G all match a plain red. Equal codes are not enough: two bombs, two ingredients or
    // two licorice pieces are the same kind and still never match.
    const Case cases[] = {
        {'r', 'r', true},  {'r', 'R', true},  {'r', 'C', true},  {'r', 'W', true},  {'r', 'G', true},
        {'R', 'G', true},  {'r', 'b', false}, {'u', 'g', false}, {'y', 'o', false}, {'*', '*', false},
        {'*', 'r', false}, {'i', 'i', false}, {'i', 'r', false}, {'q', 'q', false}, {'q', 'r', false},
        {'-', 'r', false}, {'r', '-', false},
    };
    GridObjectArray* board = build(plainRules());
    for (const Case& c : cases) {
        // A space leaves the level's own piece in place, so only the first two cells change.
        std::string row = "         ";
        row[0] = c.a;
        row[1] = c.b;
        paint(board, {row});
        // A cell whose piece has gone keeps its code, so the neighbour's code alone must not decide.
        if (c.a == '-') board->grid[0][0]->color = codeOf(c.b);
        // The mirror case: for 'r' and '-' the emptied right cell is given red's code, and the
        // missing piece must still decide.
        if (c.b == '-') board->grid[0][1]->color = codeOf(c.a);
        EXPECT_EQ(board->isSameColor(0, 0, 0, 1), c.same) << c.a << " vs " << c.b;
        EXPECT_EQ(board->isSameColor(0, 1, 0, 0), c.same) << c.b << " vs " << c.a;
    }
}

TEST_F(ColorRulesTest, CellsThatNeverHeldAPieceMatchNothingEvenWithoutPictures) {
    // No level is loaded here, so the cells exist but have neither pictures nor codes.
    GridObjectArray* board = GridObjectArray::createWithPlayData(data);
    // Neither cell has a code: a colourless value next to purple (code 1) must not pass the "within 10" test.
    EXPECT_FALSE(board->isSameColorWithoutImage(0, 0, 0, 1));
    board->grid[0][1]->color = COLOR_PURPLE;
    EXPECT_FALSE(board->isSameColorWithoutImage(0, 0, 0, 1));
    // Purple is 1, so this is 3: a different kind of the same colour, two codes apart and
    // therefore a match.
    board->grid[0][0]->color = COLOR_PURPLE + 2;
    EXPECT_TRUE(board->isSameColorWithoutImage(0, 0, 0, 1));
    EXPECT_FALSE(board->isSameColor(0, 0, 0, 1));  // no pictures: no pieces
}

TEST_F(ColorRulesTest, ComparisonsOffTheBoardAreFalse) {
    GridObjectArray* board = build(plainRules());
    // A real red at (0, 0) means the first comparison is false because row -1 does not exist, not
    // because the cell on the board is empty.
    paint(board, {"rr       "});
    EXPECT_FALSE(board->isSameColor(0, 0, -1, 0));
    EXPECT_FALSE(board->isSameColor(0, 8, 0, 9));
    EXPECT_FALSE(board->isSameColorWithoutImage(9, 0, 8, 0));
    for (signed char outside : {-1, 9}) {
        EXPECT_FALSE(board->canMoveAt(outside, 0));
        EXPECT_FALSE(board->canMoveAt(0, outside));
    }
}

TEST_F(ColorRulesTest, LineCountsStopAtTheFirstOtherColour) {
    GridObjectArray* board = build(plainRules());
    // The counts leave out the starting cell. From the R at (0, 3), left finds one red before the
    // blue at column 1, and right finds the r and the C before the blue at column 6.
    paint(board, {"bbrRrCbyy", "r        ", "G        ", "b        "});
    EXPECT_EQ(board->getSameColorCount(0, 3, DIRECTION_LEFT), 1);
    EXPECT_EQ(board->getSameColorCount(0, 3, DIRECTION_RIGHT), 2);
    EXPECT_EQ(board->getSameColorCount(0, 2, DIRECTION_DOWN), 0);
    // Looking up from the top row, or in a direction of 0, gives a count of 0 rather than a read
    // off the board.
    EXPECT_EQ(board->getSameColorCount(0, 0, DIRECTION_UP), 0);
    EXPECT_EQ(board->getSameColorCount(0, 3, 0), 0);
    EXPECT_EQ(board->getSameColorCount(1, 0, DIRECTION_DOWN), 1);
    // Two, although the left and right runs of 1 and 2 add up to 3: this is not the sum of the
    // runs.
    EXPECT_EQ(board->getSameColorCountArround(0, 3), 2);
    EXPECT_EQ(board->getSameColorCountArround(1, 0), 1);
}

TEST_F(ColorRulesTest, SameLineLooksBackwardsAndInGourdLevelsBothWays) {
    struct Case {
        int targetMode;
        std::vector<std::string> rows;
        int row, column;
        bool line;
    };
    // The '-' at the given row and column marks the cell under test. In "rr-" both reds lie behind
    // column 2, which is enough in either mode; "r-r" needs one from each side, so it is a line
    // only in mode 3.
    const Case cases[] = {
        {0, {"rr-      "}, 0, 2, true},
        {0, {"r-r      "}, 0, 1, false},  // ahead of the cell only counts in gourd levels
        {3, {"r-r      "}, 0, 1, true},
        {3, {"-rr      "}, 0, 0, true},
        {0, {"r        ", "r        ", "-        "}, 2, 0, true},
        {0, {"-        ", "r        ", "r        "}, 0, 0, false},
        {3, {"-        ", "r        ", "r        "}, 0, 0, true},
        {3, {"       --", "        r", "        r"}, 0, 8, true},
        {0, {"rb-      "}, 0, 2, false},
    };
    for (const Case& c : cases) {
        GridObjectArray* board = build(plainRules());
        board->targetMode = c.targetMode;
        // The level's own pieces could form a line by chance, so every code is wiped before the
        // case is painted.
        for (auto& row : board->grid) {
            for (GridObject* cell : row) cell->color = COLOR_NONE;
        }
        paint(board, c.rows);
        // The cell gets a colour but no piece, so the check has to work from the code of a cell
        // that shows nothing.
        board->grid[c.row][c.column]->color = COLOR_RED;
        EXPECT_EQ(board->hasSameLineColor(c.row, c.column), c.line)
            << "mode " << c.targetMode << " cell " << c.row << "," << c.column << " row0 " << c.rows[0];
    }
}

TEST_F(ColorRulesTest, ColourTableHoldsTheFirstColoursAndNeverOverflows) {
    GridObjectArray* board = GridObjectArray::createWithPlayData(data);
    board->setCanUsedColor(3);
    EXPECT_EQ(board->canUsedColorCount, 3);
    EXPECT_EQ(board->canUsedColor[0], COLOR_PURPLE);
    EXPECT_EQ(board->canUsedColor[2], COLOR_ORANGE);
    // Repeated draws make it likely that a colour from beyond the first three entries would show
    // up.
    for (int i = 0; i < 50; ++i) {
        const int drawn = board->randomColor();
        EXPECT_TRUE(drawn == COLOR_PURPLE || drawn == COLOR_GREEN || drawn == COLOR_ORANGE) << drawn;
    }
    board->setCanUsedColor(12);  // a broken caller: logged, and the table is not written past its end
    // The count is capped along with the writes, so a loop bounded by it stays inside the table.
    EXPECT_EQ(board->canUsedColorCount, GridObjectArray::kMaxUsedColors);
    EXPECT_TRUE(loggedContaining("setCanUsedColor"));
}

TEST_F(ColorRulesTest, PieceKindsAndColourWords) {
    struct Case {
        int code;
        bool special;
        const char* word;
    };
    // Offsets 1 to 3, the stripes and the wrapped piece, are special, and so is the colour bomb.
    // Offset 4, the gourd, is not, although it matches its colour in a line. Only plain colours
    // have a word; the rest give null.
    const Case cases[] = {
        {COLOR_PURPLE, false, "purple"}, {COLOR_YELLOW, false, "yellow"}, {COLOR_BLUE + 1, true, nullptr},
        {COLOR_GREEN + 2, true, nullptr}, {COLOR_RED + 3, true, nullptr},  {COLOR_ORANGE + 4, false, nullptr},
        {COLOR_BOMB, true, nullptr},      {COLOR_PEACH, false, nullptr},   {COLOR_LICORICE, false, nullptr},
        {COLOR_NONE, false, nullptr},     {601, false, nullptr},
    };
    // One bare cell serves all cases, since both answers are expected to follow from the code
    // alone.
    GridObject* cell = GridObject::create();
    for (const Case& c : cases) {
        cell->color = c.code;
        EXPECT_EQ(cell->isSpecialObject(), c.special) << c.code;
        if (c.word) {
            EXPECT_STREQ(cell->getColorString(), c.word) << c.code;
        } else {
            EXPECT_EQ(cell->getColorString(), nullptr) << c.code;
        }
    }
}

TEST_F(ColorRulesTest, CellPredicatesFollowWhatTheCellShows) {
    GridObjectArray* board = build(plainRules(), {"ppppppppp", "#........", "c........", "l........", "h........",
                                                  ".........", ".........", ".........", "........."});
    // A hole holds no piece yet does not count as empty, so isGridEmpty must not be read as "no
    // piece here".
    const GridObject* hole = board->grid[1][0];
    EXPECT_FALSE(hole->gridImage);
    EXPECT_FALSE(hole->isGridEmpty());
    EXPECT_FALSE(hole->canDropDown());
    EXPECT_FALSE(hole->canMove());
    EXPECT_FALSE(hole->canCreateDropDownObject());

    const GridObject* cream = board->grid[2][0];
    EXPECT_TRUE(cream->creamImage);
    EXPECT_FALSE(cream->objectImage);  // cream takes the place of a piece
    EXPECT_TRUE(cream->hasBlockThings());
    EXPECT_TRUE(cream->hasInitBlockObject());
    EXPECT_FALSE(cream->isGridEmpty());
    EXPECT_FALSE(cream->canDropDown());

    const GridObject* locked = board->grid[3][0];
    EXPECT_TRUE(locked->lockImage);
    EXPECT_TRUE(locked->objectImage);  // a lock holds a piece in place
    EXPECT_FALSE(locked->canMove());
    // The board's check by position has to agree with the cell's own canMove, or a locked piece
    // could be refused by one and accepted by the other.
    EXPECT_FALSE(board->canMoveAt(3, 0));

    const GridObject* chocolate = board->grid[4][0];
    EXPECT_TRUE(chocolate->chocolateImage);
    EXPECT_FALSE(chocolate->objectImage);

    // A create point also holds an ordinary piece, so it can be moved like its neighbours as well
    // as supply new pieces.
    const GridObject* createPoint = board->grid[0][3];
    EXPECT_TRUE(createPoint->canCreateDropDownObject());
    EXPECT_TRUE(createPoint->canMove());
    EXPECT_TRUE(createPoint->hasCanDropdownObj());
    EXPECT_FALSE(createPoint->isGridEmpty());
}

}  // namespace
}  // namespace boardtest

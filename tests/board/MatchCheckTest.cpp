// The match check on painted boards: the shape table, where the reward lands
// (swap and cascade pivots), which way a stripe clears, and what it crushes.
#include <gtest/gtest.h>

#include "TurnTestSupport.h"

namespace boardtest {
namespace {

TEST(CrushTypeTest, ShapesFollowTheLineLengths) {
    struct Case {
        int v, h;
        bool t;
        int shape;
    };
    const Case cases[] = {
        {1, 1, false, CRUSH_NONE},        {2, 2, true, CRUSH_NONE},          {3, 1, false, CRUSH_LINE3},
        {1, 3, false, CRUSH_LINE3},       {3, 2, false, CRUSH_LINE3},        {4, 1, false, CRUSH_LINE4},
        {2, 4, false, CRUSH_LINE4},       {3, 3, false, CRUSH_CROSS},        {3, 3, true, CRUSH_CROSS_PLUS},
        {4, 3, false, CRUSH_CROSS4},      {3, 4, true, CRUSH_CROSS4},        {4, 4, false, CRUSH_CROSS4},
        {5, 1, false, CRUSH_LINE5},       {1, 6, false, CRUSH_LINE5},        {5, 3, true, CRUSH_LINE5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GridObjectArray::getCrushType(c.v, c.h, c.t), c.shape) << c.v << " x " << c.h << " t " << c.t;
    }
}

class MatchCheckTest : public TurnFixture {
protected:
    // A quiet board with `lines` painted over it ('.' keeps the quiet piece).
    GridObjectArray* painted(const std::vector<std::string>& lines) {
        GridObjectArray* board = play(plainRules());
        paintQuiet(board);
        paint(board, overlay(lines));
        for (auto& row : board->grid)
            for (GridObject* cell : row) cell->moved = false;
        return board;
    }
    static std::vector<std::string> overlay(const std::vector<std::string>& lines) {
        std::vector<std::string> out = lines;
        for (std::string& row : out)
            for (char& ch : row)
                if (ch == '.') ch = ' ';
        return out;
    }
};

TEST_F(MatchCheckTest, TheRewardLandsOnThePivotOfEachShape) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        int movedRow, movedColumn;  // the cell that swapped or fell in
        bool swap;
        int pivotRow, pivotColumn, reward;  // reward 0: none
    };
    const Case cases[] = {
        // A horizontal four clears a column; by a swap it stays where the swap put it.
        {"swapped four", {"", "", "", "", "..rrrr"}, 4, 3, true, 4, 3, COLOR_RED + 2},
        // By a fall it goes to (fc + lc) / 2, whichever cell fell in.
        {"fallen four", {"", "", "", "", "..rrrr"}, 4, 5, false, 4, 3, COLOR_RED + 2},
        // A vertical four clears a row and, fallen, lands on its lowest cell.
        {"fallen vertical four", {"", "", "....r", "....r", "....r", "....r"}, 2, 4, false, 5, 4, COLOR_RED + 1},
        {"swapped vertical four", {"", "", "....r", "....r", "....r", "....r"}, 3, 4, true, 3, 4, COLOR_RED + 1},
        {"L", {"", "", "", "..r", "..r", "..rrr"}, 5, 2, false, 5, 2, COLOR_RED + 3},
        {"T", {"", "", "", "..rrr", "...r", "...r"}, 3, 3, false, 3, 3, COLOR_RED + 3},
        // A cascade scanned at the end of a T's bar finds the junction and moves the reward there.
        {"T from its bar", {"", "", "", "..rrr", "...r", "...r"}, 3, 2, false, 3, 3, COLOR_RED + 3},
        {"plus", {"", "", "...r", "..rrr", "...r"}, 3, 3, false, 3, 3, COLOR_RED + 3},
        {"four crossing three", {"", "", ".r", ".r", ".rrrr"}, 4, 1, false, 4, 1, COLOR_RED + 3},
        {"five", {"", "", "", "", ".rrrrr"}, 4, 1, false, 4, 1, COLOR_BOMB},
        {"five crossing three", {"", "", ".r", ".r", ".rrrrr"}, 4, 1, false, 4, 1, COLOR_BOMB},
        {"three", {"", "", "", "", "..rrr"}, 4, 2, false, -1, -1, 0},
    };
    for (const Case& c : cases) {
        GridObjectArray* board = painted(c.lines);
        std::vector<std::pair<int, int>> line;
        for (int r = 0; r < static_cast<int>(c.lines.size()); ++r)
            for (int col = 0; col < static_cast<int>(c.lines[r].size()); ++col)
                if (c.lines[r][col] == 'r') line.emplace_back(r, col);
        board->grid[c.movedRow][c.movedColumn]->moved = true;
        if (c.swap) {
            board->swapFrom = cellIndex(c.movedRow, c.movedColumn);
            board->swapTo = cellIndex(c.movedRow > 0 ? c.movedRow - 1 : c.movedRow + 1, c.movedColumn);
        }
        EXPECT_TRUE(board->checkCrush()) << c.name;
        for (const auto& [r, col] : line) {
            const GridObject* cell = board->grid[r][col];
            if (r == c.pivotRow && col == c.pivotColumn) {
                ASSERT_NE(cell->objectImage, nullptr) << c.name;
                EXPECT_EQ(cell->color, c.reward) << c.name;
            } else {
                EXPECT_EQ(cell->objectImage, nullptr) << c.name << " kept " << r << "," << col;
                EXPECT_TRUE(cell->needFill) << c.name;
            }
        }
        tp::Director::getInstance()->reset();
    }
}

TEST_F(MatchCheckTest, OnlyCellsThatMovedAreExamined) {
    GridObjectArray* board = painted({"", "", "", "", "..rrr"});
    EXPECT_FALSE(board->checkCrush());  // the line stands until something moves into it
    EXPECT_NE(board->grid[4][2]->objectImage, nullptr);
    board->grid[4][4]->moved = true;
    EXPECT_TRUE(board->checkCrush());
    EXPECT_EQ(board->grid[4][2]->objectImage, nullptr);
}

TEST_F(MatchCheckTest, PiecesUnderALockMatchAndKeepTheirPiece) {
    GridObjectArray* board = play(plainRules(), {"ppppppppp", ".........", ".........", ".........", "...l.....",
                                                 ".........", ".........", ".........", "........."});
    paintQuiet(board);
    paint(board, overlay({"", "", "", "", "..rrr"}));
    for (auto& row : board->grid)
        for (GridObject* cell : row) cell->moved = false;
    board->grid[4][4]->moved = true;
    ASSERT_NE(board->grid[4][3]->lockImage, nullptr);
    EXPECT_TRUE(board->checkCrush());
    EXPECT_EQ(board->grid[4][3]->lockImage, nullptr);
    EXPECT_NE(board->grid[4][3]->objectImage, nullptr) << "the locked piece stays";
    EXPECT_EQ(board->grid[4][2]->objectImage, nullptr);
    EXPECT_EQ(board->grid[4][4]->objectImage, nullptr);
    EXPECT_EQ(count(takeSounds(), "sfx/liqourice_lock_broken.mp3"), 1);
}

TEST_F(MatchCheckTest, ScoreOfAMatchAndOfOneCrushedCell) {
    // How the score is made: a match found by the check (the cell at `column`
    // of row 4 fell in), one cell crushed with score, or one cell hit by a blast.
    enum How { kMatch, kCrush, kBlast };
    struct Case {
        const char* name;
        std::vector<std::string> level;
        std::vector<std::string> lines;
        How how;
        int column;
        int targetMode;
        int score;
        bool othersGone = false;  // the line's other two cells already crushed (marked, pictures still up)
    };
    auto withRow4 = [](const char* row4) {
        std::vector<std::string> rows = fullBoard();
        rows[4] = row4;
        return rows;
    };
    const std::vector<std::string> plain = fullBoard();
    const std::vector<std::string> three = {"", "", "", "", "..rrr"};
    const Case cases[] = {
        {"three", plain, three, kMatch, 4, 0, 60},
        {"four", plain, {"", "", "", "", "..rrrr"}, kMatch, 5, 0, 120},
        {"five", plain, {"", "", "", "", "..rrrrr"}, kMatch, 6, 0, 180},
        {"three over two jellies", withRow4("...jj...."), three, kMatch, 4, 1, 2060},
        // Cream beside the line is hit: 20 more, though it was not in the line.
        {"three beside cream", [] {
             std::vector<std::string> rows = fullBoard();
             rows[3] = "...c.....";
             return rows;
         }(), three, kMatch, 4, 0, 80},
        // Its two other cells were crushed before the match came to them: 60 - 120 would lower the score.
        {"three whose other cells are gone", plain, three, kMatch, 4, 0, 0, true},
        {"three with a countdown piece", withRow4("...x....."), three, kMatch, 4, 0, 3060},
        {"three with a gourd", plain, {"", "", "", "", "..rGr"}, kMatch, 4, 0, 1060},
        // The lock breaks and its piece stays, but it counts as a crushed cell.
        {"three through a locked piece", withRow4("...l....."), three, kMatch, 4, 0, 60},
        {"a plain cell crushed", plain, three, kCrush, 3, 0, 60},
        {"a locked cell crushed", withRow4("...l....."), three, kCrush, 3, 0, 1060},
        {"a countdown piece crushed", withRow4("...x....."), three, kCrush, 3, 0, 3060},
        {"a plain piece in a blast", plain, three, kBlast, 3, 0, 60},
        {"a countdown piece in a blast", withRow4("...x....."), three, kBlast, 3, 0, 3060},
        {"a gourd on jelly in a blast", withRow4("...j....."), {"", "", "", "", "...G"}, kBlast, 3, 1, 2060},
    };
    for (const Case& c : cases) {
        Properties rules = plainRules();
        rules.emplace_back("targetMode", c.targetMode);
        GridObjectArray* board = play(rules, c.level);
        paintQuiet(board);
        paint(board, overlay(c.lines));
        for (auto& row : board->grid)
            for (GridObject* cell : row) cell->moved = false;
        if (c.othersGone) {
            board->grid[4][2]->needFill = true;
            board->grid[4][3]->needFill = true;
        }
        const int before = board->score;
        switch (c.how) {
            case kMatch:
                board->grid[4][c.column]->moved = true;
                EXPECT_TRUE(board->checkCrush()) << c.name;
                break;
            case kCrush: board->objectCrushWithoutSpecial(4, c.column, true); break;
            case kBlast: board->objectCrushNoAffectRound(4, c.column, true); break;
        }
        EXPECT_EQ(board->score - before, c.score) << c.name;
        EXPECT_FALSE(loggedContaining("would lower the score")) << c.name;
        tp::Director::getInstance()->reset();
    }
}

TEST_F(MatchCheckTest, ADoubleJellyTakesTwoCrushes) {
    Properties rules = plainRules();
    rules.emplace_back("targetMode", 1);
    GridObjectArray* board = play(rules, {"ppppppppp", ".........", ".........", ".........", "...J.....", ".........",
                                          ".........", ".........", "........."});
    const int jellyAtLoad = board->jellyLeft;
    GridObject* cell = board->grid[4][3];
    ASSERT_NE(cell->doubleJellyImage, nullptr);
    cell->crushJelly();
    EXPECT_EQ(cell->doubleJellyImage, nullptr);
    EXPECT_NE(cell->jellyImage, nullptr);
    EXPECT_EQ(board->jellyLeft, jellyAtLoad);
    cell->crushJelly();
    EXPECT_FALSE(cell->hasJellyImage());
    EXPECT_EQ(board->jellyLeft, jellyAtLoad - 1);
    // The sound plays once per second at most.
    EXPECT_EQ(count(takeSounds(), "sfx/square_removed1.mp3"), 1);
}

TEST_F(MatchCheckTest, CombosRaiseTheMultiplierAndPlayTheirSounds) {
    GridObjectArray* board = painted({"rrr", "", "", "uuu", "", "", "ooo"});
    for (int row : {0, 3, 6}) board->grid[row][2]->moved = true;
    board->combo = 3;
    const int before = board->score;
    EXPECT_TRUE(board->checkCrush());
    // Multipliers 3, 4 and 5 on three lines of three.
    EXPECT_EQ(board->score - before, 60 * (3 + 4 + 5));
    EXPECT_EQ(board->combo, 6);
    const std::vector<std::string> sounds = takeSounds();
    for (const char* name : {"sfx/combo_sound3.mp3", "sfx/combo_sound4.mp3", "sfx/combo_sound5.mp3"})
        EXPECT_EQ(count(sounds, name), 1) << name;
    EXPECT_NE(board->gridLayer->getChildByTag(2545), nullptr) << "cool.png at combo 4";
    EXPECT_NE(board->gridLayer->getChildByTag(2546), nullptr);
    EXPECT_NE(board->gridLayer->getChildByTag(2547), nullptr);
}

}  // namespace
}  // namespace boardtest

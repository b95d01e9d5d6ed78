// Whole turns with specials forced onto the board: before most swaps two
// neighbours become specials of random kinds (a combination) or one does (a
// special in a match), and after every turn the board must be still, full and
// consistent, with one move spent for every turn that crushed anything.
#include <gtest/gtest.h>

#include <random>

#include "EffectsTestSupport.h"

namespace boardtest {
namespace {

struct Swap {
    int row, column, direction;
};

class SpecialScenarioTest : public SpecialsFixture, public ::testing::WithParamInterface<const char*> {
protected:
    static std::vector<std::string> levelRows(const std::string& name) {
        if (name == "blockers") {
            return {"ppp#ppppp", "...#..q..", "..c...l..", ".j.......", "#...h...#",
                    "....c..J.", ".l....q..", "..j......", "........."};
        }
        if (name == "holes") {
            // Every cell under a hole is fed from a diagonal neighbour.
            return {"ppppppppp", ".........", "#.......#", ".........", "...#.#...",
                    ".........", "#.......#", ".........", "........."};
        }
        return fullBoard();
    }
    static bool movable(GridObjectArray* board, int r, int c) {
        return board->canMoveAt(static_cast<signed char>(r), static_cast<signed char>(c)) &&
               board->grid[r][c]->color <= kLastColoredCode;
    }
    static std::vector<Swap> swaps(GridObjectArray* board) {
        std::vector<Swap> out;
        for (int r = 0; r < kGridSize; ++r)
            for (int c = 0; c < kGridSize; ++c) {
                if (c + 1 < kGridSize && movable(board, r, c) && movable(board, r, c + 1))
                    out.push_back({r, c, DIRECTION_RIGHT});
                if (r + 1 < kGridSize && movable(board, r, c) && movable(board, r + 1, c))
                    out.push_back({r, c, DIRECTION_DOWN});
            }
        return out;
    }
    // A special of the piece's own colour, or a colour bomb; kind 1 keeps it plain.
    static void makeSpecial(GridObjectArray* board, int r, int c, int kind) {
        const int code = board->grid[r][c]->color;
        if (code < 1 || code > kLastColoredCode) return;
        const int plain = code - code % 100 + KIND_NORMAL;
        board->objectChangeColor(r, c, kind == 0 ? COLOR_BOMB : plain + kind - 1, false);
        board->grid[r][c]->moved = false;
    }
};

TEST_P(SpecialScenarioTest, ForcedSpecialsEndEveryTurnStillFullAndConsistent) {
    // A score level: its goal cannot end it before the moves run out.
    const Properties rules = {{"numberOfColours", 5}, {"moveLimit", 30},      {"scoreTarget1", 1000000},
                              {"scoreTarget2", 2000000}, {"scoreTarget3", 3000000}};
    GridObjectArray* board = play(levelXml(rules, levelRows(GetParam())), true, 2024);
    ASSERT_TRUE(settle(board)) << "the first refill never ended";
    board->setLeftMove(1000);
    std::mt19937 rng(31);
    // Kinds: 0 colour bomb, 1 plain, 2 row stripe, 3 column stripe, 4 wrapped.
    const int kinds[] = {0, 2, 3, 4};
    for (int turn = 0; turn < 120; ++turn) {
        const std::vector<Swap> all = swaps(board);
        ASSERT_FALSE(all.empty());
        const Swap swap = all[rng() % all.size()];
        const int r2 = swap.direction == DIRECTION_DOWN ? swap.row + 1 : swap.row;
        const int c2 = swap.direction == DIRECTION_RIGHT ? swap.column + 1 : swap.column;
        const int mode = static_cast<int>(rng() % 10);
        const int kindA = kinds[rng() % 4], kindB = kinds[rng() % 4];
        if (mode < 7) {
            makeSpecial(board, swap.row, swap.column, kindA);
            makeSpecial(board, r2, c2, kindB);
        } else if (mode < 9) {
            makeSpecial(board, swap.row, swap.column, kindA);
        }
        const std::string what = std::string(GetParam()) + " turn " + std::to_string(turn) + " swapping " +
                                 std::to_string(swap.row) + "," + std::to_string(swap.column) + " kinds " +
                                 std::to_string(mode < 9 ? kindA : 1) + "/" + std::to_string(mode < 7 ? kindB : 1);
        const int scoreBefore = board->score;
        const short movesBefore = board->getLeftMove();
        const tp::Vec2 by = swap.direction == DIRECTION_RIGHT ? tp::Vec2(40, 0) : tp::Vec2(0, -40);
        drag(board, swap.row, swap.column, by);
        ASSERT_TRUE(settle(board)) << what << ": the board never came to rest";
        ASSERT_EQ(restFaults(board), "") << what;
        ASSERT_EQ(board->getLeftMove(), board->score > scoreBefore ? movesBefore - 1 : movesBefore) << what;
        ASSERT_TRUE(errors.empty()) << what << ": " << errors.front();
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, SpecialScenarioTest, ::testing::Values("full", "blockers", "holes"));

}  // namespace
}  // namespace boardtest

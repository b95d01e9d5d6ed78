// Whole turns played in simulated time: random legal swaps on several levels
// with fixed seeds, and after each turn the board must be still, full and
// consistent. A cascade that never ends, a refill that leaves a hole, a piece
// left off its tile or half revealed, or a line left standing shows up here.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "TurnTestSupport.h"
#include <fstream>

namespace boardtest {
namespace {

// The dragged piece's cell plus DIRECTION_RIGHT or DIRECTION_DOWN; the partner is the next cell
// that way, so one neighbouring pair has one description.
struct Swap {
    int row, column, direction;
};

// Cells are 70 wide and 76 high, so an entrance at row 4, column 1 gives x 70 and y 304. The exit
// is written as a cell, not in points, with EndX the column and EndY the row: the reverse of the
// argument order.
std::string passThrough(int row, int column, int exitRow, int exitColumn) {
    return "<object name=\"passThroughBegin\" x=\"" + std::to_string(column * 70) + "\" y=\"" +
           std::to_string(row * 76) + "\" width=\"70\" height=\"76\"><properties>" +
           "<property name=\"passThroughEndX\" type=\"int\" value=\"" + std::to_string(exitColumn) + "\"/>" +
           "<property name=\"passThroughEndY\" type=\"int\" value=\"" + std::to_string(exitRow) + "\"/>" +
           "<property name=\"cloud\" type=\"int\" value=\"1\"/></properties></object>\n";
}

// The path is taken from the test fixtures' directory, so the working directory doesn't matter. A
// file that can't be opened yields an empty string, with no error raised here.
std::string readResource(const std::string& name) {
    std::ifstream in(std::string(TUMBLEPLUM_TEST_FIXTURES) + "/../../Resources/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Levels chosen for what their refill must cope with.
std::string levelFor(const std::string& name) {
    const Properties rules = {{"numberOfColours", 5}, {"moveLimit", 30}, {"scoreTarget1", 1000}};
    if (name == "level1") return readResource("level/1.tmx");
    if (name == "level2") return readResource("level/2.tmx");
    if (name == "blockers") {
        // Cream, locks and chocolate under open columns: cells below them fill by diagonal slides.
        return levelXml(rules, {"ppp#ppppp", "...#.....", "..c...l..", ".........", "#...h...#", "....c....",
                                ".l.......", ".........", "........."});
    }
    // Row 5 has holes in columns 0, 1, 7 and 8, so each pass-through enters at row 4 and comes out
    // at row 6 of the same column.
    if (name == "passthrough") {
        // Two columns that end above a hole and come out further down through pass-throughs.
        return levelXml(rules,
                        {"ppppppppp", ".........", ".........", ".........", ".........", "##.....##", ".........",
                         ".........", "........."},
                        passThrough(4, 0, 6, 0) + passThrough(4, 1, 6, 1) + passThrough(4, 7, 6, 7) +
                            passThrough(4, 8, 6, 8));
    }
    // Any name without a branch above lands here, as "fourColours" does, so a misspelt name would
    // quietly run this level.
    return levelXml({{"numberOfColours", 4}, {"moveLimit", 30}}, fullBoard());
}

class TurnScenarioTest : public TurnFixture, public ::testing::WithParamInterface<const char*> {
protected:
    // A swap of two movable pieces; those that would make a line are preferred,
    // so that most turns cascade.
    static Swap pickSwap(GridObjectArray* board, std::mt19937& rng) {
        std::vector<Swap> all, matching;
        for (int r = 0; r < kGridSize; ++r) {
            for (int c = 0; c < kGridSize; ++c) {
                // Right and down are enough: a pair reached by going left or up is already listed
                // from its other cell.
                for (int direction : {DIRECTION_RIGHT, DIRECTION_DOWN}) {
                    const int r2 = direction == DIRECTION_DOWN ? r + 1 : r;
                    const int c2 = direction == DIRECTION_RIGHT ? c + 1 : c;
                    // On the last row or column r2 or c2 equals kGridSize, so this relies on
                    // canMoveAt refusing cells off the board.
                    if (!board->canMoveAt(static_cast<signed char>(r), static_cast<signed char>(c)) ||
                        !board->canMoveAt(static_cast<signed char>(r2), static_cast<signed char>(c2)))
                        continue;
                    all.push_back({r, c, direction});
                    // The swap is tried on the board itself, and the same call afterwards undoes
                    // it. Without the undo, later candidates would be judged on a changed board
                    // and the test would alter the level it is playing.
                    board->changeObject(r, c, r2, c2);
                    // Either of the two pieces may complete a line in its new place, so both cells
                    // are probed.
                    if (linesThrough(board, r, c) || linesThrough(board, r2, c2)) matching.push_back({r, c, direction});
                    board->changeObject(r, c, r2, c2);
                }
            }
        }
        // The random number is drawn only when a matching swap exists. The other 15 in 100 draws
        // choose from all swaps, which still include the matching ones.
        const bool wantMatch = !matching.empty() && rng() % 100 < 85;
        const std::vector<Swap>& from = wantMatch ? matching : all;
        return from[rng() % from.size()];
    }
    static bool linesThrough(GridObjectArray* board, int r, int c) {
        // The 1 is the piece itself, which the counts leave out: one equal neighbour on the left
        // and one on the right give 3. Rows and columns are summed apart, so a corner of two and
        // two is no line.
        const int h = 1 + board->getSameColorCount(r, c, DIRECTION_LEFT) + board->getSameColorCount(r, c, DIRECTION_RIGHT);
        const int v = 1 + board->getSameColorCount(r, c, DIRECTION_UP) + board->getSameColorCount(r, c, DIRECTION_DOWN);
        return h >= 3 || v >= 3;
    }

    // Every problem of a still board, one line each.
    static std::string faults(GridObjectArray* board) {
        std::ostringstream out;
        int jellies = 0;
        for (int r = board->minRow; r <= board->maxRow; ++r) {
            for (int c = board->minCol; c <= board->maxCol; ++c) {
                const GridObject* cell = board->grid[r][c];
                // Jellies are counted before any of the skips below, so cells without a tile or a
                // piece still enter the total compared with jellyLeft.
                if (cell->hasJellyImage()) ++jellies;
                if (cell->fakeImage) out << "swap copy left at " << r << "," << c << "\n";
                if (!cell->gridImage) continue;
                if (!cell->objectImage) {
                    // Only cream or chocolate excuses a tile without a piece.
                    if (!cell->creamImage && !cell->chocolateImage) out << "empty cell " << r << "," << c << "\n";
                    continue;
                }
                const tp::Sprite* picture = cell->objectImage;
                if (!picture->getParent()) out << "picture off the scene at " << r << "," << c << "\n";
                if (!picture->isVisible()) out << "hidden piece at " << r << "," << c << "\n";
                if (picture->getPosition() != cell->gridImage->getPosition())
                    out << "piece off its tile at " << r << "," << c << "\n";
                if (picture->getScale() != 1.0f) out << "piece scaled at " << r << "," << c << "\n";
                // A piece coming into view has its texture rectangle shifted vertically; an origin
                // of 0 means the reveal has finished.
                if (picture->getTexture() && picture->getTextureRect().origin.y != 0)
                    out << "piece not fully shown at " << r << "," << c << "\n";
                if (cell->needFill) out << "filled cell still marked at " << r << "," << c << "\n";
                // Lines that include a locked piece are tolerated, whether the lock is on the
                // first cell or on one of the next two.
                if (cell->lockImage) continue;
                // Looking right and down reports a line from its left or top end; four in a row
                // give two reports. The colour tests stand before the grid look-ups because r3 or
                // c3 can lie past the last row or column, which isSameColor must answer with
                // false.
                for (const auto& step : {std::pair<int, int>{0, 1}, std::pair<int, int>{1, 0}}) {
                    const int r2 = r + step.first, c2 = c + step.second, r3 = r2 + step.first, c3 = c2 + step.second;
                    if (board->isSameColor(r, c, r2, c2) && board->isSameColor(r, c, r3, c3) &&
                        !board->grid[r2][c2]->lockImage && !board->grid[r3][c3]->lockImage)
                        out << "line left standing from " << r << "," << c << "\n";
                }
            }
        }
        if (jellies != board->jellyLeft) out << "jellyLeft " << board->jellyLeft << " but " << jellies << " shown\n";
        return out.str();
    }
};

TEST_P(TurnScenarioTest, TwoHundredRandomTurnsEachEndFullStillAndConsistent) {
    const std::string name = GetParam();
    // 4242 seeds the level and 97, below, seeds the choice of swaps, so a failing turn number can
    // be reproduced.
    GridObjectArray* board = play(levelFor(name), true, 4242);
    ASSERT_TRUE(settle(board)) << "the first refill never ended";
    board->setLeftMove(1000);  // the level must not end before the moves run out
    std::mt19937 rng(97);
    int matched = 0;
    for (int turn = 0; turn < 200; ++turn) {
        const Swap swap = pickSwap(board, rng);
        // Score and moves are read before the drag, since a swap can change them by the time the
        // board settles.
        const int scoreBefore = board->score;
        const int movesBefore = board->getLeftMove();
        // 40 points is well over the 20 a drag needs, and y grows upwards, so a downward drag is
        // negative.
        const tp::Vec2 by = swap.direction == DIRECTION_RIGHT ? tp::Vec2(40, 0) : tp::Vec2(0, -40);
        drag(board, swap.row, swap.column, by);
        ASSERT_TRUE(settle(board)) << name << " turn " << turn << ": the board never came to rest";
        const std::string problems = faults(board);
        ASSERT_EQ(problems, "") << name << " turn " << turn << " after swapping " << swap.row << "," << swap.column;
        ASSERT_GE(board->score, scoreBefore);
        // A move is counted once for a turn that crushed anything, never for a fruitless swap.
        ASSERT_EQ(board->getLeftMove(), board->score > scoreBefore ? movesBefore - 1 : movesBefore)
            << name << " turn " << turn;
        if (board->score > scoreBefore) ++matched;
    }
    // Guards against a run of mostly fruitless swaps, which would pass the checks above without
    // exercising any refill.
    EXPECT_GT(matched, 100) << "most turns should have crushed something";
}

INSTANTIATE_TEST_SUITE_P(Levels, TurnScenarioTest,
                         ::testing::Values("level1", "level2", "blockers", "passthrough", "fourColours"));

using TurnReplayTest = TurnFixture;

TEST_F(TurnReplayTest, TheSameSeedAndSwapsGiveTheSameBoard) {
    // Everything random in a run comes from the two fixed seeds, and the swaps are listed in a
    // fixed order, so one index means the same swap as long as the boards agree.
    auto run = [this] {
        GridObjectArray* board = play(levelFor("blockers"), true, 77);
        EXPECT_TRUE(settle(board));
        std::mt19937 rng(5);
        for (int turn = 0; turn < 15; ++turn) {
            std::vector<Swap> swaps;
            for (int r = 0; r < kGridSize; ++r)
                for (int c = 0; c + 1 < kGridSize; ++c)
                    if (board->canMoveAt(static_cast<signed char>(r), static_cast<signed char>(c)) &&
                        board->canMoveAt(static_cast<signed char>(r), static_cast<signed char>(c + 1)))
                        swaps.push_back({r, c, DIRECTION_RIGHT});
            const Swap swap = swaps[rng() % swaps.size()];
            drag(board, swap.row, swap.column, tp::Vec2(40, 0));
            // EXPECT rather than ASSERT, because a fatal assertion returns nothing and this lambda
            // must return a vector.
            EXPECT_TRUE(settle(board));
        }
        // The score goes in with the pieces, so two runs that end on equal boards by different
        // cascades can still be told apart. Both are read before the reset ends the scene.
        std::vector<int> out = pieces(board);
        out.push_back(board->score);
        tp::Director::getInstance()->reset();
        return out;
    };
    // Both runs share one process, so state that outlives the reset and affects play would show up
    // as a difference too.
    const std::vector<int> first = run();
    const std::vector<int> second = run();
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace boardtest

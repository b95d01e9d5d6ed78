// The idle hint: the pulse of the remembered move as a frame table, the 3 s
// idle timer, what stops it, the records that must not pulse, and the
// reshuffle of a board whose only move is a colour bomb.
#include <gtest/gtest.h>

#include "EffectsTestSupport.h"

namespace boardtest {
namespace {

class HintsTest : public SpecialsFixture {
protected:
    // Three reds that make a move: (4,0) and (4,1) in line, (3,2) to come in.
    GridObjectArray* hintedBoard(const std::vector<std::string>& lines = {"", "", "", "..r", "rr"}) {
        GridObjectArray* board = quietBoard(lines);
        board->possibleCrushCount = 1;
        board->possibleCrush[0] = cellIndex(4, 0);
        board->possibleCrush[1] = cellIndex(4, 1);
        board->possibleCrush[2] = cellIndex(3, 2);
        return board;
    }
    static std::vector<tp::Sprite*> hinted(GridObjectArray* board) {
        std::vector<tp::Sprite*> out;
        for (signed char index : board->possibleCrush) out.push_back(board->grid[index / 9][index % 9]->objectImage);
        return out;
    }
    static int pulsing(GridObjectArray* board) {
        int n = 0;
        for (const auto& row : board->grid)
            for (const GridObject* cell : row)
                if (cell->objectImage && cell->objectImage->getActionByTag(GridObjectArray::kHintPulseTag)) ++n;
        return n;
    }
};

// Seconds after showHint | scale of each hinted piece | pulse still running
TEST_F(HintsTest, ThePulseGrowsAndShrinksTwiceThenRests) {
    GridObjectArray* board = hintedBoard();
    board->showHint();
    EXPECT_EQ(board->hintIndex, 0);
    struct Row {
        float at, scale;
        bool running;
    };
    const Row table[] = {
        {0.2f, 1.1f, true}, {0.4f, 1.2f, true}, {0.6f, 1.1f, true},  {0.8f, 1.0f, true},  {1.0f, 1.1f, true},
        {1.2f, 1.2f, true}, {1.6f, 1.0f, true}, {1.75f, 1.0f, true}, {1.85f, 1.0f, false},
    };
    float now = 0;
    for (const Row& row : table) {
        seconds(row.at - now);
        now = row.at;
        for (const tp::Sprite* picture : hinted(board)) {
            EXPECT_NEAR(picture->getScale(), row.scale, 0.02f) << "at " << row.at;
            EXPECT_EQ(picture->getActionByTag(GridObjectArray::kHintPulseTag) != nullptr, row.running) << "at " << row.at;
        }
    }
    EXPECT_EQ(pulsing(board), 0);
}

TEST_F(HintsTest, ThreeStillSecondsShowTheRecordedMove) {
    GridObjectArray* board = play(plainRules());
    ASSERT_TRUE(settle(board));
    ASSERT_EQ(board->possibleCrushCount, 1);
    board->idleTime = 0;
    seconds(2.9f);
    EXPECT_EQ(pulsing(board), 0);
    seconds(0.15f);
    EXPECT_EQ(pulsing(board), 3);
    for (const tp::Sprite* picture : hinted(board)) EXPECT_NE(picture->getActionByTag(GridObjectArray::kHintPulseTag), nullptr);
}

TEST_F(HintsTest, StoppingThePulseHalfWayPutsThePiecesBackToFullSize) {
    struct Case {
        const char* name;
        void (*stop)(GridObjectArray*);
    };
    const Case cases[] = {
        {"stopHint", [](GridObjectArray* board) { board->stopHint(); }},
        // A touch anywhere on the board stops it, here on a piece away from the hint.
        {"a touch", [](GridObjectArray* board) { board->touchBegan(board->getCellPosition(8, 8)); }},
    };
    for (const Case& c : cases) {
        GridObjectArray* board = hintedBoard();
        board->showHint();
        seconds(0.3f);
        ASSERT_GT(hinted(board)[0]->getScale(), 1.1f) << c.name;
        board->idleTime = 2;
        c.stop(board);
        EXPECT_EQ(pulsing(board), 0) << c.name;
        for (const tp::Sprite* picture : hinted(board)) EXPECT_FLOAT_EQ(picture->getScale(), 1.0f) << c.name;
        EXPECT_FLOAT_EQ(board->idleTime, 0) << c.name;
        tp::Director::getInstance()->reset();
    }
}

TEST_F(HintsTest, NoPulseOnATutorialBoardOrForAStaleRecord) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        int leadSeq;
        int hintIndex;  // after showHint
    };
    const Case cases[] = {
        {"tutorial board", {"", "", "", "..r", "rr"}, 1, -1},
        // Same colour, different codes: a stripe never pulses with plain pieces.
        {"a plain and a striped piece", {"", "", "", "..R", "rr"}, 0, 0},
        {"the pieces changed colour", {"", "", "", "..b", "rr"}, 0, 0},
    };
    for (const Case& c : cases) {
        GridObjectArray* board = hintedBoard(c.lines);
        board->leadSeq = c.leadSeq;
        board->idleTime = 0;
        seconds(3.5f);  // through the idle timer
        EXPECT_EQ(pulsing(board), 0) << c.name;
        EXPECT_EQ(board->hintIndex, c.hintIndex) << c.name;
        tp::Director::getInstance()->reset();
    }
}

// A colour bomb alone is no move: the cascade's end shows the banner and reshuffles.
TEST_F(HintsTest, ABoardWhoseOnlyMoveIsAColourBombIsReshuffled) {
    // (r + 2c) mod 5 over the five colours in play: no two cells one or two apart match.
    std::vector<std::string> lines;
    const char letters[] = "ugobr";
    for (int r = 0; r < 9; ++r) {
        std::string line;
        for (int c = 0; c < 9; ++c) line += letters[(r + 2 * c) % 5];
        lines.push_back(line);
    }
    lines[4][4] = '*';
    GridObjectArray* board = quietBoard(lines);
    ASSERT_FALSE(board->canCrushInOneStep());
    board->crushRunning = true;
    EXPECT_FALSE(board->checkCrush());  // a cascade that ends with nothing to crush
    EXPECT_NE(board->getChildByTag(GridObjectArray::kNoMovesBannerTag), nullptr);
    seconds(1.7f);
    EXPECT_TRUE(board->canCrushInOneStep());
    EXPECT_EQ(board->grid[4][4]->color, COLOR_BOMB);
}

}  // namespace
}  // namespace boardtest

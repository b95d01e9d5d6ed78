// Refill passes watched frame by frame: new pieces enter deepest first one
// cell apart, a piece slides around a blocker without the landing hop while
// straight falls end with it, a pass-through sinks and reappears at once, a
// row stripe's wave delays far columns, and a pass that moves nothing goes
// straight to the match check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "TurnTestSupport.h"

namespace boardtest {
namespace {

class RefillTest : public TurnFixture {
protected:
    GridObjectArray* still(const std::vector<std::string>& rows, const std::string& extra = "") {
        GridObjectArray* board = play(levelXml(plainRules(), rows, extra));
        EXPECT_TRUE(settle(board));
        takeSounds();
        return board;
    }
    // Whether the picture in a cell has begun to come into view.
    static bool showing(const GridObjectArray* board, int row, int column) {
        const tp::Sprite* picture = board->grid[row][column]->objectImage;
        return picture && picture->getTextureRect().origin.y < 75.5f;
    }
};

TEST_F(RefillTest, NewPiecesEnterDeepestFirstOneCellApart) {
    GridObjectArray* board = still(fullBoard());
    for (int row = 0; row < 3; ++row) hollow(board, row, 4);  // three empty cells under the create point
    board->objectFill();
    // Entry times: sqrt(152 j / 1000) for j = 0, 1, 2 -> 0, 0.390, 0.551 s.
    struct Probe {
        float at;
        bool deepest, middle, top;
    };
    const Probe probes[] = {{0.05f, true, false, false}, {0.37f, true, false, false}, {0.42f, true, true, false},
                            {0.53f, true, true, false},  {0.58f, true, true, true}};
    float now = 0;
    for (const Probe& p : probes) {
        seconds(p.at - now);
        now = p.at;
        EXPECT_EQ(showing(board, 2, 4), p.deepest) << p.at;
        EXPECT_EQ(showing(board, 1, 4), p.middle) << p.at;
        EXPECT_EQ(showing(board, 0, 4), p.top) << p.at;
    }
    EXPECT_TRUE(settle(board));
}

TEST_F(RefillTest, ASlideAroundABlockerHasNoLandingHopButAFallDoes) {
    GridObjectArray* board = still({"ppppppppp", ".........", ".........", ".........", ".........", ".........",
                                    ".........", "....c....", "........."});
    hollow(board, 8, 4);  // under the cream: only a diagonal slide can fill it
    hollow(board, 8, 1);  // an open column: a straight fall
    const int slider = board->grid[7][3]->color;
    const int faller = board->grid[7][1]->color;
    board->objectFill();
    EXPECT_EQ(board->grid[8][4]->color, slider) << "the search slid the up-left piece in";
    EXPECT_EQ(board->grid[8][1]->color, faller);
    const float slideHome = board->getCellPosition(8, 4).y;
    const float fallHome = board->getCellPosition(8, 1).y;
    // How far each piece rises again once it has come within a point of its tile.
    std::vector<float> slide, fall;
    for (int frame = 0; frame < 90; ++frame) {
        frames(1);
        slide.push_back(board->grid[8][4]->objectImage->getPositionY());
        fall.push_back(board->grid[8][1]->objectImage->getPositionY());
    }
    auto riseAfterLanding = [](const std::vector<float>& ys, float home) {
        const auto landed = std::find_if(ys.begin(), ys.end(), [home](float y) { return y <= home + 1; });
        return landed == ys.end() ? -1.0f : *std::max_element(landed, ys.end()) - home;
    };
    EXPECT_EQ(slide.back(), slideHome);
    EXPECT_EQ(fall.back(), fallHome);
    EXPECT_EQ(riseAfterLanding(slide, slideHome), 0.0f) << "no bounce after a slide";
    EXPECT_NEAR(riseAfterLanding(fall, fallHome), 5.0f, 0.5f) << "a fall ends with the hop, 5 points up";
    EXPECT_TRUE(settle(board));
}

TEST_F(RefillTest, APassThroughSinksAtItsEntranceWhileAppearingAtItsExit) {
    const std::string pass =
        "<object name=\"passThroughBegin\" x=\"140\" y=\"304\" width=\"70\" height=\"76\"><properties>"
        "<property name=\"passThroughEndX\" type=\"int\" value=\"2\"/>"
        "<property name=\"passThroughEndY\" type=\"int\" value=\"6\"/></properties></object>";
    GridObjectArray* board = still({"ppppppppp", ".........", ".........", ".........", ".........", "..#......",
                                    ".........", ".........", "........."},
                                   pass);
    ASSERT_TRUE(board->grid[4][2]->gridType & GRID_PASS_BEGIN);
    hollow(board, 8, 2);
    const int comingThrough = board->grid[4][2]->color;
    board->objectFill();
    EXPECT_EQ(board->grid[6][2]->color, comingThrough) << "the entrance's piece came out at the exit";
    // Half-way through the first cell-long step both halves show: the copy leaving, the piece entering.
    seconds(0.2f);
    const tp::Sprite* piece = board->grid[6][2]->objectImage;
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->getPosition(), board->getCellPosition(6, 2));
    const float entering = piece->getTextureRect().origin.y;
    EXPECT_GT(entering, 0.0f);
    EXPECT_LT(entering, 76.0f);
    int leaving = 0;
    for (tp::Node* child : board->gridLayer->getChildren()) {
        auto* sprite = dynamic_cast<tp::Sprite*>(child);
        if (sprite && sprite->getPosition() == board->getCellPosition(4, 2) && sprite->isVisible() &&
            sprite->getTextureRect().origin.y < 0 && sprite->getTextureRect().origin.y > -76)
            ++leaving;
    }
    EXPECT_EQ(leaving, 1);
    EXPECT_TRUE(settle(board));
}

TEST_F(RefillTest, AfterARowStripeFarColumnsStartLater) {
    GridObjectArray* board = still(fullBoard());
    hollow(board, 8, 0);
    hollow(board, 8, 4);
    const float start0 = board->grid[7][0]->objectImage->getPositionY();
    const float start4 = board->grid[7][4]->objectImage->getPositionY();
    board->waveColumn = 4;
    board->objectFill();
    EXPECT_EQ(board->waveColumn, -1) << "the wave lasts one pass";
    seconds(0.15f);
    EXPECT_LT(board->grid[8][4]->objectImage->getPositionY(), start4) << "column 4 falls at once";
    EXPECT_EQ(board->grid[8][0]->objectImage->getPositionY(), start0) << "column 0 waits 0.2 s";
    seconds(0.1f);
    EXPECT_LT(board->grid[8][0]->objectImage->getPositionY(), start0);
    EXPECT_TRUE(settle(board));
}

TEST_F(RefillTest, APassThatMovesNothingRunsTheMatchCheckAtOnce) {
    GridObjectArray* board = still(fullBoard());
    paintQuiet(board);
    paint(board, {"", "", "", "", "  rrr"});
    board->grid[4][3]->moved = true;
    const int before = board->score;
    board->objectFill();
    EXPECT_EQ(board->score - before, 60) << "crushed without a frame passing";
    EXPECT_FALSE(board->isScheduled("dropingStop"));
}

TEST_F(RefillTest, EveryPathInACascadeEndsAndTheTurnEnds) {
    GridObjectArray* board = still(fullBoard());
    for (int row = 3; row < 8; ++row)
        for (int column = 2; column < 7; ++column) hollow(board, row, column);  // a 5 x 5 hole
    board->crushRunning = true;
    board->objectFill();
    ASSERT_TRUE(settle(board));
    for (int row = 0; row < kGridSize; ++row)
        for (int column = 0; column < kGridSize; ++column)
            EXPECT_NE(board->grid[row][column]->objectImage, nullptr) << row << "," << column;
}

}  // namespace
}  // namespace boardtest

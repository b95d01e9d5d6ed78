// Special pieces firing on painted boards: the stripe's sweep and where it
// stops, the ripple of a row, the wrapped piece's two blasts, the colour
// bomb's draw, and that a special set off by another fires only once.
#include <gtest/gtest.h>

#include <set>

#include "EffectsTestSupport.h"

namespace boardtest {
namespace {

using SpecialsTest = SpecialsFixture;

const std::vector<std::string> kNoPieces(9, "---------");

TEST_F(SpecialsTest, AStripeSweepsItsLineAndStopsAfterLicorice) {
    struct Case {
        const char* name;
        std::vector<std::string> level;
        std::vector<std::string> lines;
        int row, column;  // the stripe, hit as a blast would hit it
        std::vector<std::string> cleared;
        int licoriceLeft;  // of the two counted on the board
    };
    const std::vector<std::string> holeAt45 = {"ppppppppp", ".........", ".........", ".........", ".....#...",
                                               ".........", ".........", ".........", "........."};
    auto only = [](int row, const std::string& line) {
        std::vector<std::string> map(9, ".........");
        map[row] = line;
        return map;
    };
    const Case cases[] = {
        {"row stripe, licorice to its right", fullBoard(), {"", "", "", "", "...R..q"}, 4, 3, only(4, "xxxxxxx.."), 1},
        {"row stripe between two licorice", fullBoard(), {"", "", "", "", ".q.R..q"}, 4, 3, only(4, ".xxxxxx.."), 0},
        {"row stripe, licorice at its side", fullBoard(), {"", "", "", "", "...Rq"}, 4, 3, only(4, "xxxxx...."), 1},
        {"row stripe over a hole", holeAt45, {"", "", "", "", "R"}, 4, 0, only(4, "xxxxx#xxx"), 2},
        {"column stripe, licorice above",
         fullBoard(),
         {"", "", "..q", "", "", "..C"},
         5,
         2,
         {".........", ".........", "..x......", "..x......", "..x......", "..x......", "..x......", "..x......",
          "..x......"},
         1},
    };
    for (const Case& c : cases) {
        GridObjectArray* board = quietBoard(c.lines, c.level);
        board->licoriceCount = 2;
        board->objectCrushNoAffectRound(c.row, c.column, true);
        EXPECT_EQ(emptied(board), c.cleared) << c.name;
        EXPECT_EQ(board->licoriceCount, c.licoriceLeft) << c.name;
        EXPECT_EQ(shown(board, "1line.png"), 1) << c.name;
        EXPECT_EQ(count(takeSounds(), "sfx/line_blast1.mp3"), 1) << c.name;
        tp::Director::getInstance()->reset();
    }
}

// The pieces of a row go off one column after another, 0.05 s apart, from the stripe outwards.
TEST_F(SpecialsTest, ARowSweepRipplesOutwardsFromTheStripe) {
    GridObjectArray* board = quietBoard({"", "", "", "", "...R"});
    std::vector<tp::Sprite*> pictures;
    std::vector<int> tags;
    for (int c = 0; c < 9; ++c) {
        pictures.push_back(board->grid[4][c]->objectImage);
        pictures.back()->retain();
        tags.push_back(board->grid[4][c]->getTag());
    }
    board->objectCrushNoAffectRound(4, 3, true);
    for (int c = 0; c < 9; ++c) EXPECT_EQ(board->grid[4][c]->getTag(), tags[c]) << "the mark is taken off " << c;
    // Seconds after the hit | shrink started (0.05 s per column from column 3; 0.2 s each)
    struct Row {
        float at;
        int column;
        float scale;
    };
    const Row table[] = {
        {0.1f, 3, 0.5f}, {0.1f, 2, 0.75f}, {0.1f, 1, 1.0f}, {0.1f, 5, 1.0f}, {0.1f, 8, 1.0f},
        {0.2f, 1, 0.5f}, {0.2f, 0, 0.75f}, {0.2f, 7, 1.0f}, {0.2f, 8, 1.0f}, {0.4f, 8, 0.25f},
    };
    float now = 0;
    for (const Row& row : table) {
        if (row.at > now) {
            seconds(row.at - now);
            now = row.at;
        }
        const tp::Sprite* picture = pictures[static_cast<std::size_t>(row.column)];
        EXPECT_NEAR(picture->getScale(), row.scale, 0.1f) << "column " << row.column << " at " << row.at;
    }
    for (tp::Sprite* picture : pictures) picture->release();
}

TEST_F(SpecialsTest, AWrappedPieceBlastsThenFallsAndBlastsAgainWhereItLands) {
    GridObjectArray* board = quietBoard({"", "", "", "", "..rrW"});
    board->grid[4][2]->moved = true;
    ASSERT_TRUE(board->checkCrush());
    // The first blast: 3 x 3 round (4,4), the wrapped piece left on its cell, blinking.
    EXPECT_EQ(emptied(board), (std::vector<std::string>{".........", ".........", ".........", "...xxx...",
                                                          "..xx.x...", "...xxx...", ".........", ".........",
                                                          "........."}));
    GridObject* wrapped = board->grid[4][4];
    ASSERT_NE(wrapped->objectImage, nullptr);
    EXPECT_EQ(wrapped->pendingBomb, BOMB_WRAPPER);
    EXPECT_TRUE(wrapped->moved);
    EXPECT_FALSE(wrapped->needFill);
    std::vector<std::string> sounds = takeSounds();
    EXPECT_EQ(count(sounds, "sfx/bomb_sound1.mp3"), 1);
    int hiddenFrames = 0;
    tp::Sprite* picture = wrapped->objectImage;
    for (int i = 0; i < 15; ++i) {
        frames(1);
        if (!picture->isVisible()) ++hiddenFrames;
    }
    EXPECT_GT(hiddenFrames, 0) << "the waiting piece blinks";
    // Frame by frame until the second blast: it goes off where the piece landed, one row down.
    bool second = false;
    for (int i = 0; i < 600 && !second; ++i) {
        frames(1);
        second = count(takeSounds(), "sfx/bomb_sound1.mp3") > 0;
    }
    ASSERT_TRUE(second) << "no second blast";
    const std::vector<std::string> after = emptied(board);
    for (int r = 4; r <= 6; ++r)
        for (int c = 3; c <= 5; ++c) EXPECT_EQ(after[r][c], 'x') << r << "," << c;
    EXPECT_EQ(board->grid[5][4]->pendingBomb, BOMB_NONE);
    ASSERT_TRUE(settle(board));
    EXPECT_EQ(count(takeSounds(), "sfx/bomb_sound1.mp3"), 0) << "a third blast";
    EXPECT_EQ(restFaults(board), "");
}

// A special set off by another fires once; a wrapped piece blasts twice in all.
TEST_F(SpecialsTest, ASpecialSetOffByAnotherFiresOnce) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::vector<std::pair<int, int>> hits;  // cells hit one after another, as by blasts
        int swapRow, swapColumn;                 // or a swap to the right (-1: none)
        int lines1, bombSounds;                  // line sprites and blasts of the whole chain
    };
    const Case cases[] = {
        {"row stripe through a column stripe", {"", "", "", "", ".R....C"}, {{4, 1}}, -1, -1, 2, 0},
        {"row stripe through a wrapped piece", {"", "", "", "", "R...W"}, {{4, 0}}, -1, -1, 1, 2},
        // Hit again while it waits: its second blast goes then, and none after the refill.
        {"wrapped piece hit twice", {"....C", "", "", "", "R...W"}, {{4, 0}, {0, 4}}, -1, -1, 2, 2},
        // The blast sets off a stripe whose line crosses the blasting piece itself.
        {"wrapped piece blasting a stripe beside it", {"", "", "", ".....C", "....W"}, {{4, 4}}, -1, -1, 1, 2},
        {"two wrapped beside a stripe", {"", "", "", ".....C", "....WW"}, {}, 4, 4, 1, 2},
    };
    for (const Case& c : cases) {
        GridObjectArray* board = quietBoard(c.lines);
        int lineSprites = 0;
        if (c.swapRow >= 0) {
            swapAndCheck(board, c.swapRow, c.swapColumn, DIRECTION_RIGHT);
            lineSprites = shown(board, "1line.png");
        } else {
            for (const auto& [r, col] : c.hits) board->objectCrushNoAffectRound(r, col, true);
            lineSprites = shown(board, "1line.png");
            board->objectFill();
        }
        EXPECT_EQ(lineSprites, c.lines1) << c.name;
        ASSERT_TRUE(settle(board)) << c.name;
        EXPECT_EQ(count(takeSounds(), "sfx/bomb_sound1.mp3"), c.bombSounds) << c.name;
        EXPECT_EQ(restFaults(board), "") << c.name;
        tp::Director::getInstance()->reset();
    }
}

TEST_F(SpecialsTest, AColourBombHitByABlastClearsAColourOfThreeOrMore) {
    GridObjectArray* board = quietBoard({"", "", "", "", "R....*"});
    std::vector<int> before;
    for (int i = 0; i < board->canUsedColorCount; ++i) before.push_back(board->getColorObjectCount(board->canUsedColor[i]));
    board->objectCrushNoAffectRound(4, 0, true);
    EXPECT_EQ(count(takeSounds(), "sfx/colour_bomb1.mp3"), 1);
    int clearedColours = 0;
    for (int i = 0; i < board->canUsedColorCount; ++i) {
        if (before[static_cast<std::size_t>(i)] >= 3 && board->getColorObjectCount(board->canUsedColor[i]) == 0)
            ++clearedColours;
    }
    EXPECT_EQ(clearedColours, 1);
}

// The draw of a bomb's colour always ends, whatever is left on the board.
TEST_F(SpecialsTest, TheBombsColourDrawEndsOnEveryBoard) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::set<int> drawn;  // every colour the draw may give
    };
    std::vector<std::string> few = kNoPieces;
    few[0] = "rr-b-u---";
    const Case cases[] = {
        // The quiet board holds blue, green and yellow; yellow is not in play.
        {"two colours qualify", {}, {COLOR_BLUE, COLOR_GREEN}},
        {"none has three: the largest", few, {COLOR_RED}},
        {"no piece at all", kNoPieces, {COLOR_NONE}},
    };
    for (const Case& c : cases) {
        GridObjectArray* board = quietBoard(c.lines);
        std::set<int> seen;
        for (int i = 0; i < 40; ++i) seen.insert(board->drawBombColor());
        EXPECT_EQ(seen, c.drawn) << c.name;
        tp::Director::getInstance()->reset();
    }
}

// A bomb with no colour left clears nothing, not the purple pieces whose codes lie near zero.
TEST_F(SpecialsTest, ABombWithNoColourLeftClearsNothing) {
    std::vector<std::string> lines = kNoPieces;
    lines[3] = "u-*";
    GridObjectArray* board = quietBoard(lines);
    board->grid[3][0]->color = COLOR_PURPLE;
    board->crushOneColor(COLOR_NONE, GridPoint::creat(3, 2));
    EXPECT_NE(board->grid[3][0]->objectImage, nullptr);
    EXPECT_EQ(shown(board, "same1.png"), 0);
}

TEST_F(SpecialsTest, TheSquareBlastScoresItsAreaAndWhatLiesInIt) {
    struct Case {
        const char* name;
        int type;
        bool fromPending;
        std::vector<std::string> level;
        int targetMode;
        int points;
    };
    const std::vector<std::string> twoJellies = {"ppppppppp", ".........", ".........", "...j.....", ".........",
                                                 ".....j...", ".........", ".........", "........."};
    const Case cases[] = {
        {"3 x 3", BOMB_WRAPPER, false, fullBoard(), 0, 540},
        {"3 x 3, the second blast", BOMB_WRAPPER, true, fullBoard(), 0, 540},
        {"5 x 5", BOMB_DOUBLE, false, fullBoard(), 0, 1500},
        {"3 x 3 over two jellies", BOMB_WRAPPER, false, twoJellies, 1, 2540},
        {"no blast", BOMB_NONE, false, fullBoard(), 0, 60},
    };
    for (const Case& c : cases) {
        Properties rules = plainRules();
        rules.emplace_back("targetMode", c.targetMode);
        GridObjectArray* board = quietBoard({"", "", "", "", "....W"}, c.level, rules);
        const int before = board->score;
        board->crushSquare(4, 4, c.type, c.fromPending);
        EXPECT_EQ(board->score - before, c.points) << c.name;
        EXPECT_EQ(board->grid[4][4]->pendingBomb, c.fromPending ? BOMB_NONE : c.type) << c.name;
        EXPECT_EQ(board->grid[4][4]->objectImage == nullptr, c.fromPending) << c.name;
        tp::Director::getInstance()->reset();
    }
}

}  // namespace
}  // namespace boardtest

// Swaps of two specials, and of a colour bomb with any piece: what each pair
// clears at once, its sprites and sound, and that every pair ends in a still,
// full board with the move counted once.
#include <gtest/gtest.h>

#include "EffectsTestSupport.h"

namespace boardtest {
namespace {

using CombinationsTest = SpecialsFixture;

TEST_F(CombinationsTest, EachPairClearsItsCellsThenTheBoardRefills) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;  // painted over the quiet board
        int row, column, direction;      // the swap; the touched piece lands on the target
        std::vector<std::string> cleared;
        const char* sound;
        const char* sprite;
        int sprites;
        bool costsAMove;
    };
    // Reds away from the swap, for the colour clears: (0,0), (2,7), (6,1) a gourd, (8,8).
    const std::vector<std::string> reds = {"r", "", ".......r", "", "", "", ".G", "", "........r"};
    auto with = [&reds](const std::string& row4) {
        std::vector<std::string> lines = reds;
        lines[4] = row4;
        return lines;
    };
    const std::vector<std::string> redsAnd45 = {"x........", ".........", ".......x.", ".........", "....xx...",
                                                ".........", ".x.......", ".........", "........x"};
    const std::vector<std::string> cross45 = {".....x...", ".....x...", ".....x...", ".....x...", "xxxxxxxxx",
                                              ".....x...", ".....x...", ".....x...", ".....x..."};
    const std::vector<std::string> band45 = {"....xxx..", "....xxx..", "....xxx..", "xxxxxxxxx", "xxxxxxxxx",
                                             "xxxxxxxxx", "....xxx..", "....xxx..", "....xxx.."};
    const std::vector<std::string> untouched(9, ".........");
    const std::vector<std::string> everything(9, "xxxxxxxxx");
    const Case cases[] = {
        {"bomb and red plain", with("....*r"), 4, 4, DIRECTION_RIGHT, redsAnd45, "sfx/colour_bomb1.mp3", "same1.png", 5,
         true},
        {"red plain and bomb", with("....r*"), 4, 4, DIRECTION_RIGHT, redsAnd45, "sfx/colour_bomb1.mp3", "same1.png", 5,
         true},
        {"bomb and red gourd", with("....*G"), 4, 4, DIRECTION_RIGHT, redsAnd45, "sfx/colour_bomb1.mp3", "same1.png", 5,
         true},
        // The wrapped piece's cell keeps a bomb that still owes a colour.
        {"bomb and red wrapped",
         with("....W*"),
         4,
         4,
         DIRECTION_RIGHT,
         {"x........", ".........", ".......x.", ".........", "....x....", ".........", ".x.......", ".........",
          "........x"},
         "sfx/colour_bomb1.mp3",
         "same1.png",
         4,
         true},
        {"two bombs", with("....**"), 4, 4, DIRECTION_RIGHT, everything, "sfx/super_colour_bomb1.mp3", nullptr, 0, true},
        {"row and row stripe", {"", "", "", "", "....RR"}, 4, 4, DIRECTION_RIGHT, cross45, "sfx/line_blast1.mp3",
         "1line.png", 2, true},
        {"row and column stripe", {"", "", "", "", "....RC"}, 4, 4, DIRECTION_RIGHT, cross45, "sfx/line_blast1.mp3",
         "1line.png", 2, true},
        {"column and column stripe", {"", "", "", "", "....CC"}, 4, 4, DIRECTION_RIGHT, cross45, "sfx/line_blast1.mp3",
         "1line.png", 2, true},
        {"stripe onto wrapped", {"", "", "", "", "....RW"}, 4, 4, DIRECTION_RIGHT, band45, "sfx/swoosh_ut.mp3",
         "3line.png", 2, true},
        {"wrapped onto stripe", {"", "", "", "", "....WC"}, 4, 4, DIRECTION_RIGHT, band45, "sfx/swoosh_ut.mp3",
         "3line.png", 2, true},
        // At the corner only the rows and columns that exist are cleared.
        {"stripe and wrapped in the corner",
         {"WR"},
         0,
         1,
         DIRECTION_LEFT,
         {"xxxxxxxxx", "xxxxxxxxx", "xx.......", "xx.......", "xx.......", "xx.......", "xx.......", "xx.......",
          "xx......."},
         "sfx/swoosh_ut.mp3",
         "3line.png",
         2,
         true},
        // 5 x 5 around the target; the target stays for its second blast.
        {"two wrapped",
         {"", "", "", "", "....WW"},
         4,
         4,
         DIRECTION_RIGHT,
         {".........", ".........", "...xxxxx.", "...xxxxx.", "...xx.xx.", "...xxxxx.", "...xxxxx.", ".........",
          "........."},
         "sfx/bomb_sound1.mp3",
         "3plus3_0.png",
         1,
         true},
        {"two wrapped at the edge",
         {"", "", "", "", "", "", "", "", "WW"},
         8,
         0,
         DIRECTION_RIGHT,
         {".........", ".........", ".........", ".........", ".........", ".........", "xxxx.....", "xxxx.....",
          "x.xx....."},
         "sfx/bomb_sound1.mp3",
         "3plus3_0.png",
         1,
         true},
        // Two plain pieces that make no line swing back and cost nothing.
        {"orange and purple", {"", "", "", "", "....ou"}, 4, 4, DIRECTION_RIGHT, untouched,
         "sfx/negative_switch_sound1.mp3", nullptr, 0, false},
    };
    for (const Case& c : cases) {
        GridObjectArray* board = quietBoard(c.lines);
        const short moves = board->getLeftMove();
        swapAndCheck(board, c.row, c.column, c.direction);
        EXPECT_EQ(emptied(board), c.cleared) << c.name;
        const std::vector<std::string> sounds = takeSounds();
        EXPECT_EQ(count(sounds, c.sound), 1) << c.name;
        if (c.sprite) {
            // The blast's animation may already be on its first frame.
            EXPECT_EQ(shown(board, c.sprite, "3plus3_%d.png", 10), c.sprites) << c.name << " " << c.sprite;
        }
        ASSERT_TRUE(settle(board)) << c.name << ": the board never came to rest";
        EXPECT_EQ(restFaults(board), "") << c.name;
        EXPECT_EQ(board->getLeftMove(), c.costsAMove ? moves - 1 : moves) << c.name;
        tp::Director::getInstance()->reset();
    }
}

TEST_F(CombinationsTest, BombAndWrappedOwesAColourClearThatFiresAfterTheRefill) {
    GridObjectArray* board = quietBoard({"", "", "", "", "....W*"});
    swapAndCheck(board, 4, 4, DIRECTION_RIGHT);
    const GridObject* owed = board->grid[4][5];  // where the touched wrapped piece went
    ASSERT_NE(owed->objectImage, nullptr);
    EXPECT_EQ(owed->color, COLOR_BOMB);
    EXPECT_EQ(owed->pendingBomb, BOMB_COLOR);
    EXPECT_EQ(count(takeSounds(), "sfx/colour_bomb1.mp3"), 1);
    ASSERT_TRUE(settle(board));
    // The owed clear went off once where the bomb had fallen to.
    EXPECT_EQ(count(takeSounds(), "sfx/colour_bomb1.mp3"), 1);
    EXPECT_EQ(restFaults(board), "");
}

// The bomb and a stripe as a frame table, in seconds after the match check:
// the colour turns at 0.4 s and fires at 0.8 s; the refill follows.
TEST_F(CombinationsTest, BombAndStripeTurnsTheColourIntoStripesThenFiresThemAll) {
    // Reds at (0,0), (2,2), (7,8), a red wrapped piece at (6,6) and a red gourd at (1,5), which is left alone.
    GridObjectArray* board = quietBoard({"r", ".....G", "..r", "", "....R*", "", "......W", "........r"});
    swapAndCheck(board, 4, 4, DIRECTION_RIGHT);
    // t = 0.02 s: the bomb's cell holds a stripe of the partner's colour; nothing crushed yet.
    const GridObject* bombCell = board->grid[4][4];
    EXPECT_TRUE(bombCell->color == COLOR_RED + 1 || bombCell->color == COLOR_RED + 2) << bombCell->color;
    EXPECT_EQ(emptied(board), std::vector<std::string>(9, "........."));
    EXPECT_TRUE(board->changedPending);
    EXPECT_TRUE(board->crushRunning);
    ASSERT_NE(board->changedObjects, nullptr);
    // Both swap cells, the three plain reds and the wrapped piece; not the gourd.
    EXPECT_EQ(board->changedObjects->size(), 6u);
    EXPECT_EQ(board->grid[0][0]->color, COLOR_RED);
    seconds(0.35f);  // t = 0.37 s: not yet
    EXPECT_EQ(board->grid[0][0]->color, COLOR_RED);
    seconds(0.05f);  // t = 0.42 s: the plain reds have turned
    for (auto [r, c] : {std::pair{0, 0}, {2, 2}, {7, 8}}) {
        const int kind = board->grid[r][c]->color - COLOR_RED + 1;
        EXPECT_TRUE(kind == KIND_ROW_STRIPE || kind == KIND_COL_STRIPE) << r << "," << c << " kind " << kind;
    }
    EXPECT_EQ(board->grid[6][6]->color, COLOR_RED + 3);
    EXPECT_EQ(board->grid[1][5]->color, COLOR_RED + 4);
    seconds(0.35f);  // t = 0.77 s: still waiting
    EXPECT_NE(board->grid[0][0]->objectImage, nullptr);
    EXPECT_TRUE(board->changedPending);
    takeSounds();
    seconds(0.05f);  // t = 0.82 s: every one of them has fired, once
    EXPECT_EQ(shown(board, "1line.png"), 5);
    EXPECT_FALSE(board->changedPending);
    EXPECT_EQ(board->changedObjects, nullptr);
    for (auto [r, c] : {std::pair{0, 0}, {2, 2}, {7, 8}, {4, 4}, {4, 5}}) EXPECT_EQ(board->grid[r][c]->objectImage, nullptr);
    // The wrapped piece blasted and waits, blinking, for its second blast.
    EXPECT_EQ(board->grid[6][6]->pendingBomb, BOMB_WRAPPER);
    EXPECT_EQ(count(takeSounds(), "sfx/bomb_sound1.mp3"), 1);
    ASSERT_TRUE(settle(board));
    EXPECT_EQ(restFaults(board), "");
}

// The first blast of a swapped pair leaves the target blinking until its second blast.
TEST_F(CombinationsTest, TheTargetOfTwoWrappedWaitsBlinking) {
    GridObjectArray* board = quietBoard({"", "", "", "", "....WW"});
    swapAndCheck(board, 4, 4, DIRECTION_RIGHT);
    const GridObject* target = board->grid[4][5];
    ASSERT_NE(target->objectImage, nullptr);
    EXPECT_EQ(target->pendingBomb, BOMB_DOUBLE);
    tp::Sprite* picture = target->objectImage;
    int hidden = 0;
    for (int i = 0; i < 15; ++i) {
        frames(1);
        hidden += picture->isVisible() ? 0 : 1;
    }
    EXPECT_GT(hidden, 0);
    ASSERT_TRUE(settle(board));
    EXPECT_EQ(count(takeSounds(), "sfx/bomb_sound1.mp3"), 2) << "one blast now, one where it lands";
    EXPECT_EQ(restFaults(board), "");
}

// After a double blast every piece it crushes waits 0.5 s before it shrinks.
TEST_F(CombinationsTest, TwoWrappedDelayTheShrinkOfWhatTheyCrush) {
    struct Case {
        const char* name;
        const char* row4;
        float crushDelay;
        bool shrunkAtQuarterSecond;
    };
    const Case cases[] = {{"two wrapped", "....WW", 0.6f, false}, {"two stripes", "....RR", 0.2f, true}};
    for (const Case& c : cases) {
        GridObjectArray* board = quietBoard({"", "", "", "", c.row4});
        tp::Sprite* picture = board->grid[3][5]->objectImage;  // hit by both kinds of pair
        picture->retain();
        swapAndCheck(board, 4, 4, DIRECTION_RIGHT);
        EXPECT_FLOAT_EQ(board->crushDelay, c.crushDelay) << c.name;
        seconds(0.25f);
        EXPECT_EQ(picture->getParent() == nullptr, c.shrunkAtQuarterSecond) << c.name;
        seconds(0.5f);
        EXPECT_EQ(picture->getParent(), nullptr) << c.name;
        picture->release();
        tp::Director::getInstance()->reset();
    }
}

}  // namespace
}  // namespace boardtest

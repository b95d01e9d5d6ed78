// Tutorial boards: the fixed seed of levels 1 and 2, the preset pieces and
// the colours kept out of some cells, and boards of passed tutorials.
#include "Classes/board/TutorialBoard.h"

#include <gtest/gtest.h>

#include "BoardTestSupport.h"

namespace boardtest {
namespace {

using TutorialBoardTest = BoardFixture;

// Spot checks from the lesson plan of each group, read off the built board.
TEST_F(TutorialBoardTest, PresetsOfEachGroupAreOnTheBoard) {
    struct Case {
        int level, row, column, code;
    };
    const Case cases[] = {
        {1, 2, 7, COLOR_PURPLE}, {1, 3, 8, COLOR_YELLOW}, {1, 6, 3, COLOR_GREEN}, {2, 5, 7, COLOR_PURPLE},
        {3, 6, 6, COLOR_ORANGE}, {4, 4, 3, COLOR_ORANGE + 3}, {4, 5, 3, COLOR_PURPLE + 2}, {5, 4, 7, COLOR_RED},
    };
    for (const Case& c : cases) {
        data->level = static_cast<uint16_t>(c.level);
        // The file settings are the same for each case, so data->level has to be set first: it is
        // what makes build pick the lesson.
        GridObjectArray* board = build({{"numberOfColours", 6}, {"moveLimit", 20}, {"randomSeed", 4}});
        EXPECT_GT(board->leadSeq, 0) << "level " << c.level;
        // The table's level doubles as the expected group, because levels 1 to 5 each open the
        // group of their own number.
        EXPECT_EQ(board->getTutorialGroup(), c.level) << "level " << c.level;
        EXPECT_EQ(board->grid[c.row][c.column]->color, c.code) << "level " << c.level << " cell " << c.row << ","
                                                               << c.column;
        EXPECT_TRUE(board->isTouchEnabled()) << "a tap skips a lesson level's banner too";
    }
}

TEST_F(TutorialBoardTest, ForbiddenColoursNeverAppearWhereTheLessonBansThem) {
    struct Case {
        int level, row, column, banned;
    };
    const Case cases[] = {
        {1, 5, 8, COLOR_YELLOW}, {1, 2, 4, COLOR_ORANGE}, {1, 3, 1, COLOR_GREEN}, {2, 0, 6, COLOR_PURPLE},
        {3, 6, 7, COLOR_ORANGE}, {4, 6, 3, COLOR_PURPLE}, {4, 4, 2, COLOR_YELLOW}, {5, 5, 5, COLOR_RED},
    };
    for (const Case& c : cases) {
        data->level = static_cast<uint16_t>(c.level);
        // Many file seeds, so the ban is seen to hold and not to happen by chance (levels 1 and 2 use their own).
        for (int seed = 1; seed <= 15; ++seed) {
            GridObjectArray* board = build({{"numberOfColours", 6}, {"moveLimit", 20}, {"randomSeed", seed}});
            EXPECT_NE(board->grid[c.row][c.column]->color, c.banned)
                << "level " << c.level << " cell " << c.row << "," << c.column << " seed " << seed;
        }
    }
}

TEST_F(TutorialBoardTest, LevelsOneAndTwoIgnoreTheFileSeed) {
    for (int level : {1, 2}) {
        data->level = static_cast<uint16_t>(level);
        GridObjectArray* a = build({{"numberOfColours", 6}, {"moveLimit", 20}, {"randomSeed", 1}});
        // This board gets no randomSeed at all, so a missing seed and a seed of 1 must lead to the
        // same pieces.
        GridObjectArray* b = build({{"numberOfColours", 6}, {"moveLimit", 20}});
        EXPECT_EQ(a->getSeed(), level == 1 ? 3249 : 32232);
        // Board a is read after b has been built, so build must leave the earlier board alive.
        EXPECT_EQ(pieces(a), pieces(b)) << "level " << level;
    }
}

TEST_F(TutorialBoardTest, APassedTutorialBuildsAnOrdinaryBoard) {
    data->level = 1;
    // leadPassed takes a group, not a level; group 1 is the one level 1 opens. It must be marked
    // before build, since the board settles its lesson while it is built.
    data->leadPassed(1);
    GridObjectArray* board = build({{"numberOfColours", 6}, {"moveLimit", 20}, {"randomSeed", 1}});
    EXPECT_EQ(board->leadSeq, 0);
    EXPECT_EQ(board->getTutorialGroup(), 0);
    // With the lesson passed, the file's seed 1 counts again instead of the fixed 3249.
    EXPECT_EQ(board->getSeed(), 1);
    EXPECT_TRUE(board->isTouchEnabled());
}

TEST_F(TutorialBoardTest, TheHammerLessonWaitsForTheHammerInASlot) {
    data->level = 6;
    GridObjectArray* board = build({{"numberOfColours", 6}, {"moveLimit", 20}, {"randomSeed", 1}});
    EXPECT_EQ(board->leadSeq, 0);
    EXPECT_TRUE(board->isTouchEnabled());
}

TEST(TutorialBoardTable, GroupsPastFiveAndOtherCellsHaveNothing) {
    // Group 4 has a preset at row 4, column 3, so asking group 6 about the same cell shows that
    // the group decides and not the cell. 0 means no preset.
    EXPECT_EQ(TutorialBoard::presetAt(6, 4, 3), 0);
    EXPECT_EQ(TutorialBoard::presetAt(1, 0, 0), 0);
    EXPECT_FALSE(TutorialBoard::forbids(6, 5, 8, COLOR_YELLOW));
    // Yellow is banned in this cell for group 1; red must still be allowed, as a ban covers a
    // colour and not the whole cell.
    EXPECT_FALSE(TutorialBoard::forbids(1, 5, 8, COLOR_RED));
    // 0 stands for no fixed seed, which leaves level 3 with the seed of its file.
    EXPECT_EQ(TutorialBoard::seedForLevel(3), 0);
}

}  // namespace
}  // namespace boardtest

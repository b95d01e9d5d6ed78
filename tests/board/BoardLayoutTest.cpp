// Where the board puts things on screen: lattice tiles, inner corners of
// holes, the cell under a touch, jelly, locks, pass-throughs and clouds.
#include <gtest/gtest.h>

#include "engine/resources/TmxMap.h"

#include <cmath>

#include "BoardTestSupport.h"
#include "engine/scene/SpriteBatchNode.h"

namespace boardtest {
namespace {

using BoardLayoutTest = BoardFixture;

// TUMBLEPLUM_TEST_FIXTURES has to be defined by the build as the path of the fixtures folder.
std::string fixture(const char* name) { return std::string(TUMBLEPLUM_TEST_FIXTURES) + "/board/" + name; }

// Looks at direct children only and allows 0.01 of rounding in each direction. The matches keep
// the order of getChildren(), which the corner test depends on, and the pointers are borrowed from
// the parent.
std::vector<const tp::Node*> childrenAt(const tp::Node* parent, tp::Vec2 position) {
    std::vector<const tp::Node*> found;
    for (const tp::Node* child : parent->getChildren()) {
        if (std::fabs(child->getPositionX() - position.x) < 0.01f && std::fabs(child->getPositionY() - position.y) < 0.01f)
            found.push_back(child);
    }
    return found;
}

TEST_F(BoardLayoutTest, LatticeTileFollowsTheMissingNeighbours) {
    struct Case {
        const char* what;
        // Rows left out count as holes, because levelXml writes no grid object for them. In the
        // lone cell case (2, 4) therefore has no neighbour below either.
        std::vector<std::string> rows;
        int row, column;
        tp::Vec2 origin;
    };
    const std::vector<std::string> full = fullBoard();
    // The tile's x is 0 when only the left neighbour is absent, 140 when only the right one is,
    // and 70 for both or neither. Its y is likewise 76 for above, 228 for below and 152 for both
    // or neither. The lone cell is the exception: with no neighbour at all it takes y = 76, not
    // 152.
    const Case cases[] = {
        {"top-left corner", full, 0, 0, {0, 76}},
        {"top-right corner", full, 0, 8, {140, 76}},
        {"bottom-left corner", full, 8, 0, {0, 228}},
        {"bottom-right corner", full, 8, 8, {140, 228}},
        {"inside", full, 4, 4, {70, 152}},
        {"lone cell", {"#########", "#########", "####.####"}, 2, 4, {70, 76}},
        {"top of a column", {"####.####", "####.####", "####.####"}, 0, 4, {70, 76}},
        {"bottom of a column", {"####.####", "####.####", "####.####"}, 2, 4, {70, 228}},
        {"left end of a row", {"#########", "##....###", "#########"}, 1, 2, {0, 152}},
        {"right end of a row", {"#########", "##....###", "#########"}, 1, 5, {140, 152}},
    };
    for (const Case& c : cases) {
        GridObjectArray* board = build(plainRules(), c.rows);
        const tp::Rect rect = board->getGridImageRect(c.row, c.column);
        EXPECT_EQ(rect, tp::Rect(c.origin.x, c.origin.y, 70, 76)) << c.what << ": got " << rect.origin.x << ","
                                                                  << rect.origin.y;
        ASSERT_NE(board->grid[c.row][c.column]->gridImage, nullptr) << c.what;
        // The picture on the board must show the same part of the sheet that getGridImageRect
        // answers, so the two cannot drift apart.
        EXPECT_EQ(board->grid[c.row][c.column]->gridImage->getTextureRect(), rect) << c.what;
    }
}

TEST_F(BoardLayoutTest, AHoleSurroundedOnFourSidesGetsFourCorners) {
    GridObjectArray* board = GridObjectArray::createWithPlayData(data);
    board->initWithtmx(tp::TmxMap::createFromChosenFile(fixture("holes.tmx")));
    ASSERT_TRUE(errors.empty()) << errors.front();
    const GridObject* hole = board->grid[4][4];
    EXPECT_EQ(hole->gridImage, nullptr);
    struct Corner {
        float rotation;
        bool flipX;
    };
    const std::vector<const tp::Node*> corners = childrenAt(board->latticeBatch, board->getCellPosition(4, 4));
    // This has to stop the test on failure, since the loop below indexes four entries.
    ASSERT_EQ(corners.size(), 4u);
    // One 70 by 76 picture serves all four corners through a half turn and a mirror flip, giving
    // four different combinations. They are listed in the order in which the board adds them, so
    // changing that order breaks this check even if the screen looks the same.
    const Corner expected[] = {{180, true}, {180, false}, {0, false}, {0, true}};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto* sprite = static_cast<const tp::Sprite*>(corners[i]);
        EXPECT_EQ(sprite->getTextureRect(), tp::Rect(0, 0, 70, 76)) << i;
        EXPECT_FLOAT_EQ(sprite->getRotation(), expected[i].rotation) << i;
        EXPECT_EQ(sprite->isFlipX(), expected[i].flipX) << i;
    }
    // A hole at the board's edge with a hole beside it has no pair of playing neighbours.
    EXPECT_TRUE(childrenAt(board->latticeBatch, board->getCellPosition(6, 0)).empty());
    // (6, 3): above, below and left-hole, right playing: the pairs above-right and right-below hold.
    EXPECT_EQ(childrenAt(board->latticeBatch, board->getCellPosition(6, 3)).size(), 2u);
}

TEST_F(BoardLayoutTest, PlayingAreaIsCentredOnTheScreen) {
    // The playing cells are rows 1 to 3 and columns 2 to 4, off centre in the grid, so centring
    // must use the occupied area and not all nine rows and columns.
    GridObjectArray* board = build(plainRules(), {"#########", "##ppp####", "##...####", "##...####"});
    EXPECT_EQ(board->minRow, 1);
    EXPECT_EQ(board->maxRow, 3);
    EXPECT_EQ(board->minCol, 2);
    EXPECT_EQ(board->maxCol, 4);
    // The start point is the top-left corner of the occupied area: half of three 70-wide columns
    // left of 320 gives 215, and half of three 76-high rows above 568 gives 682. The centre of (2,
    // 3) is then 215 + 70 + 35 = 320 across and 682 - 76 - 38 = 568 up.
    EXPECT_EQ(board->gridStartX, 320 - 35 * 3);
    EXPECT_EQ(board->gridStartY, 568 + 38 * 3);
    EXPECT_EQ(board->getCellPosition(2, 3), tp::Vec2(320, 568));
    EXPECT_FLOAT_EQ(board->getColPositionX(4), 320 + 70);
    // Column 0 has no playing cell and answers 0, not the 110 that the column spacing would give.
    EXPECT_FLOAT_EQ(board->getColPositionX(0), 0);
    // This is the centre of the uppermost playing row, row 1: 682 - 38 = 644. Rows count downwards
    // while y grows upwards.
    EXPECT_FLOAT_EQ(board->getMaxRowPositionY(), 568 + 76);
}

TEST_F(BoardLayoutTest, PointsMapToTheCellUnderThem) {
    GridObjectArray* board = GridObjectArray::createWithPlayData(data);
    board->initWithtmx(tp::TmxMap::createFromChosenFile(fixture("holes.tmx")));
    struct Case {
        const char* what;
        tp::Vec2 point;
        int index;
    };
    // y grows upwards, so a point inside the board has a smaller y than this corner and a point
    // above it a larger one.
    const tp::Vec2 topLeft(board->gridStartX, board->gridStartY);
    // An index is row x 9 + column, so (8, 8) gives 80. The points 3 units outside the left and
    // top edges matter most: dividing -3 by 70 and dropping the fraction gives column 0, which
    // would pick a cell for a touch beside the board.
    const Case cases[] = {
        {"centre of (0, 0)", board->getCellPosition(0, 0), 0},
        {"just inside the top-left corner", topLeft + tp::Vec2(1, -1), 0},
        {"centre of (8, 8)", board->getCellPosition(8, 8), 80},
        {"a hole", board->getCellPosition(4, 4), -1},
        {"cream holds no piece but blocks", board->getCellPosition(1, 5), 1 * 9 + 5},
        {"chocolate", board->getCellPosition(3, 5), 3 * 9 + 5},
        {"left of the board", topLeft + tp::Vec2(-3, -10), -1},
        {"above the board", topLeft + tp::Vec2(10, 3), -1},
        {"right of the board", board->getCellPosition(0, 8) + tp::Vec2(70, 0), -1},
        {"below the board", board->getCellPosition(8, 0) + tp::Vec2(0, -76), -1},
    };
    for (const Case& c : cases) EXPECT_EQ(board->getObjectIndexFromPoint(c.point), c.index) << c.what;
    // A playing cell that holds nothing is not picked either.
    board->grid[2][2]->objectImage->removeFromParent();
    // A null objectImage is how a cell shows that it has no piece, so detaching the sprite is not
    // enough; paint() clears the pointer in the same way.
    board->grid[2][2]->objectImage = nullptr;
    EXPECT_EQ(board->getObjectIndexFromPoint(board->getCellPosition(2, 2)), -1);
}

TEST_F(BoardLayoutTest, PassThroughsLinkTheirCellsAndOnlyANonZeroCloudDrawsClouds) {
    GridObjectArray* board = GridObjectArray::createWithPlayData(data);
    board->initWithtmx(tp::TmxMap::createFromChosenFile(fixture("holes.tmx")));
    struct Case {
        int column;
        bool clouds;
    };
    // Columns 2 and 3 are linked but have no clouds, so the pass-through flags and the cloud flags
    // must be set independently.
    for (const Case& c : {Case{1, true}, Case{2, false}, Case{3, false}}) {
        const GridObject* entrance = board->grid[5][c.column];
        const GridObject* exit = board->grid[7][c.column];
        EXPECT_TRUE(entrance->gridType & GRID_PASS_BEGIN) << c.column;
        EXPECT_TRUE(exit->gridType & GRID_PASS_END) << c.column;
        // These vectors hold (row, column), not a point on the screen: the entrance in row 5 leads
        // to row 7 of the same column.
        EXPECT_EQ(entrance->passThroughEnd, tp::Vec2(7, c.column));
        EXPECT_EQ(exit->passThroughBegin, tp::Vec2(5, c.column));
        EXPECT_EQ((entrance->gridType & GRID_CLOUD_BEGIN) != 0, c.clouds) << c.column;
        EXPECT_EQ((exit->gridType & GRID_CLOUD_END) != 0, c.clouds) << c.column;
        // A cloud hangs 20 points below the entrance and 20 above the exit, over everything.
        const tp::Vec2 below = board->getCellPosition(5, c.column) + tp::Vec2(0, -20);
        const tp::Vec2 above = board->getCellPosition(7, c.column) + tp::Vec2(0, 20);
        EXPECT_EQ(childrenAt(board->gridLayer, below).size(), c.clouds ? 1u : 0u) << c.column;
        EXPECT_EQ(childrenAt(board->gridLayer, above).size(), c.clouds ? 1u : 0u) << c.column;
        // Without clouds the lists are empty, so taking entry 0 is only valid in this branch.
        if (c.clouds) {
            EXPECT_EQ(childrenAt(board->gridLayer, below)[0]->getLocalZOrder(), 8);
            EXPECT_EQ(childrenAt(board->gridLayer, below)[0]->getNumberOfRunningActions(), 1u);
        }
    }
}

TEST_F(BoardLayoutTest, JellyIsCountedAndBlockersSitOnTheirLayers) {
    GridObjectArray* board = GridObjectArray::createWithPlayData(data);
    board->initWithtmx(tp::TmxMap::createFromChosenFile(fixture("holes.tmx")));
    EXPECT_EQ(board->jellyLeft, 3);
    EXPECT_EQ(board->initJellyCount, 3);
    EXPECT_TRUE(board->grid[0][0]->jellyImage);
    EXPECT_TRUE(board->grid[8][8]->doubleJellyImage);
    // A double jelly has its own picture in place of the single one, not on top of it.
    EXPECT_FALSE(board->grid[8][8]->jellyImage);
    EXPECT_EQ(board->grid[0][0]->jellyImage->getParent(), board->uiBatch);
    // The heights within the layer set what covers what: cream at 3, pieces at 5, locks at 7, and
    // clouds at 8 above them.
    EXPECT_EQ(board->grid[1][5]->creamImage->getLocalZOrder(), 3);
    EXPECT_EQ(board->grid[2][5]->lockImage->getLocalZOrder(), 7);
    EXPECT_EQ(board->grid[3][5]->chocolateImage->getParent(), board->uiBatch);
    EXPECT_EQ(board->grid[0][3]->objectImage->getLocalZOrder(), 5);
    // The cell is itself a node in gridLayer, at height 1 and so below the piece it owns.
    EXPECT_EQ(board->grid[0][3]->getParent(), board->gridLayer);
    EXPECT_EQ(board->grid[0][3]->getLocalZOrder(), 1);
    // Exits draw their arrow only in ingredient levels; this is a jelly level.
    EXPECT_TRUE(childrenAt(board->gridLayer, board->getCellPosition(8, 7) + tp::Vec2(0, -40)).empty());
}

TEST_F(BoardLayoutTest, JellyIsOnlyDrawnInJellyLevels) {
    GridObjectArray* board = build({{"numberOfColours", 5}, {"moveLimit", 20}, {"targetMode", 0}},
                                   {"ppppppppp", "jjJ......"});
    EXPECT_EQ(board->jellyLeft, 0);
    EXPECT_FALSE(board->grid[1][0]->hasJellyImage());
    // The level's jelly mark stays in gridType even when the target is not jelly; only the picture
    // and the count are left out. Code that needs to know whether jelly is in play cannot go by
    // the flag alone.
    EXPECT_TRUE(board->grid[1][0]->gridType & GRID_JELLY1);
}

TEST_F(BoardLayoutTest, TheBoardSlidesInFromTheRight) {
    GridObjectArray* board = build(plainRules());
    // The layer starts one screen width, 2 x 320 = 640, to the right. No frame has run yet, so it
    // is still there with its one action waiting. Cell positions are measured inside the layer and
    // do not change with the slide.
    EXPECT_FLOAT_EQ(board->gridLayer->getPositionX(), 640);
    EXPECT_EQ(board->gridLayer->getNumberOfRunningActions(), 1u);
    ASSERT_NE(board->getChildByTag(GridObjectArray::kBackgroundTag), nullptr);
    EXPECT_EQ(board->getChildByTag(GridObjectArray::kBackgroundTag)->getLocalZOrder(), -1);
}

}  // namespace
}  // namespace boardtest

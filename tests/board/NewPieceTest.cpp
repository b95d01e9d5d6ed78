// Pieces made after loading: put in at once, spawned at a create point,
// recoloured by a reshuffle, and the empty cells the first refill must fill.
#include <gtest/gtest.h>

#include "BoardTestSupport.h"

namespace boardtest {
namespace {

using NewPieceTest = BoardFixture;

void empty(GridObjectArray* board, int row, int column) {
    GridObject* cell = board->grid[row][column];
    cell->objectImage->removeFromParent();
    cell->objectImage = nullptr;
}

TEST_F(NewPieceTest, ObjectCreateReplacesThePieceAndMarksItForTheMatchCheck) {
    GridObjectArray* board = build(plainRules());
    tp::Sprite* old = board->grid[3][3]->objectImage;
    old->retain();
    board->objectCreate(COLOR_BLUE + 3, 3, 3);
    const GridObject* cell = board->grid[3][3];
    EXPECT_EQ(old->getParent(), nullptr);
    EXPECT_NE(cell->objectImage, old);
    EXPECT_EQ(cell->color, COLOR_BLUE + 3);
    EXPECT_TRUE(cell->moved);
    EXPECT_FALSE(cell->needFill);
    EXPECT_EQ(cell->objectImage->getPosition(), board->getCellPosition(3, 3));
    EXPECT_EQ(cell->objectImage->getChildrenCount(), 1u);  // the wrapped piece's shine
    old->release();
}

TEST_F(NewPieceTest, SpawnedPiecesStartHiddenAtTheirStartPoint) {
    GridObjectArray* board = build(plainRules());
    empty(board, 0, 4);
    board->objectCreateRandom(tp::Vec2(100, 1000), 0, 4);
    const GridObject* cell = board->grid[0][4];
    ASSERT_NE(cell->objectImage, nullptr);
    const tp::Size size = cell->objectImage->getContentSize();
    EXPECT_EQ(cell->objectImage->getTextureRect(), tp::Rect(0, size.height, size.width, size.height));
    EXPECT_EQ(cell->objectImage->getPosition(), tp::Vec2(100, 1000));
    EXPECT_TRUE(cell->moved);
    EXPECT_EQ(cell->color % 100, KIND_NORMAL);
    // A cell that still has a piece is left alone.
    const int color = cell->color;
    board->objectCreateRandom(tp::Vec2(0, 0), 0, 4);
    EXPECT_EQ(board->grid[0][4]->color, color);
}

TEST_F(NewPieceTest, LicoriceSpawnsWithinItsLimits) {
    struct Case {
        int max, perTurn, onBoard, spawnedThisTurn;
        bool licorice;
    };
    const Case cases[] = {
        {2, 0, 0, 0, true},  {2, 0, 2, 0, false}, {0, 1, 5, 0, true}, {0, 1, 5, 1, false},
        {2, 1, 0, -1, false},  // licorice forbidden in this turn
        {0, 0, 0, 0, false},   // the level has none
    };
    for (const Case& c : cases) {
        GridObjectArray* board = build(plainRules());
        board->licoriceMax = c.max;
        board->licoriceSpawn = c.perTurn;
        board->licoriceCount = c.onBoard;
        board->licoriceSpawned = c.spawnedThisTurn;
        empty(board, 0, 0);
        board->objectCreateRandom(tp::Vec2(), 0, 0);
        EXPECT_EQ(board->grid[0][0]->color == COLOR_LICORICE, c.licorice) << c.max << " " << c.perTurn;
        EXPECT_EQ(board->licoriceCount, c.onBoard + (c.licorice ? 1 : 0));
    }
}

TEST_F(NewPieceTest, GourdLevelsSpawnAGourdWhenTheMovesLeftRequireIt) {
    GridObjectArray* board = build({{"numberOfColours", 5}, {"moveLimit", 2}, {"targetMode", 3}, {"calabash", 10},
                                    {"randomSeed", 2}});
    // 10 needed, 5 moves left: a gourd is certain while 10 - gourds on the board >= 5, so six in a row.
    ASSERT_EQ(board->getLeftMove(), 5);
    for (int column = 0; column < 6; ++column) {
        empty(board, 0, column);
        board->objectCreateRandom(tp::Vec2(), 0, column);
        EXPECT_EQ(board->grid[0][column]->color % 100, KIND_GOURD) << column;
        EXPECT_TRUE(board->grid[0][column]->hasGourdImage());
    }
    EXPECT_EQ(board->gourdOnBoard, 6);
    board->maxGourd = 6;  // the limit stops them, whatever the draw
    for (int column = 0; column < kGridSize; ++column) {
        empty(board, 1, column);
        board->objectCreateRandom(tp::Vec2(), 1, column);
        EXPECT_NE(board->grid[1][column]->color % 100, KIND_GOURD) << column;
    }
    EXPECT_EQ(board->gourdOnBoard, 6);
}

TEST_F(NewPieceTest, CountdownPiecesSpawnEverySoManyMovesOrBelowTheirMaximum) {
    struct Case {
        int spawnEvery, max, onBoard, spawnedThisTurn;
        short movesLeft;
        bool countdown;
    };
    // Move limit 20 and TangSheng's 3 extra steps: the count is 24 - moves left.
    const Case cases[] = {
        {4, 0, 0, 0, 24, true},    // 0 % 4
        {4, 0, 0, 0, 20, true},    // 4 % 4
        {4, 0, 0, 0, 22, false},   // 2 % 4
        {4, 0, 0, 0, 26, false},   // below zero the count wraps: 2^32 - 2 is not a multiple of 4
        {0, 2, 1, 0, 19, true},    // fewer than the maximum on the board
        {0, 2, 2, 0, 19, false},
        {4, 2, 0, 1, 24, false},   // one already made this turn
    };
    ASSERT_TRUE(data->hasEquipedTangsheng());  // a new player starts with TangSheng in the first slot
    for (const Case& c : cases) {
        GridObjectArray* board = build({{"numberOfColours", 5}, {"moveLimit", 20}, {"pepperTurns", 5},
                                        {"pepperSpawn", c.spawnEvery}, {"pepperMax", c.max}, {"randomSeed", 3}});
        board->pepperCount = c.onBoard;
        board->pepperSpawned = c.spawnedThisTurn;
        board->setLeftMove(c.movesLeft);
        empty(board, 0, 0);
        board->objectCreateRandom(tp::Vec2(), 0, 0);
        const bool made = board->grid[0][0]->objectImage->getTag() == GridObjectArray::kCountdownPieceTag;
        EXPECT_EQ(made, c.countdown) << "every " << c.spawnEvery << " max " << c.max << " moves left " << c.movesLeft;
        EXPECT_EQ(board->pepperCount, c.onBoard + (c.countdown ? 1 : 0));
    }
}

TEST_F(NewPieceTest, TimeLevelsMakeOneTimePieceAtComboFive) {
    GridObjectArray* board = build({{"numberOfColours", 5}, {"timeLimit", 60}, {"randomSeed", 3}});
    board->combo = 5;
    empty(board, 0, 0);
    board->objectCreateRandom(tp::Vec2(), 0, 0);
    EXPECT_EQ(board->grid[0][0]->objectImage->getTag(), GridObjectArray::kTimePieceTag);
    EXPECT_TRUE(board->timeBonus5Done);
    empty(board, 0, 1);
    board->objectCreateRandom(tp::Vec2(), 0, 1);
    EXPECT_NE(board->grid[0][1]->objectImage->getTag(), GridObjectArray::kTimePieceTag);
}

TEST_F(NewPieceTest, RecolouringKeepsTheKindAndSkipsBlockersAndColourlessPieces) {
    GridObjectArray* board = build(plainRules(), {"ppppppppp", "l........"});
    paint(board, {"C*q      "});
    for (int column = 0; column < 3; ++column) board->initGrid(0, column);
    board->initGrid(1, 0);
    EXPECT_EQ(board->grid[0][0]->color % 100, KIND_COL_STRIPE);
    EXPECT_EQ(board->grid[0][1]->color, COLOR_BOMB);
    EXPECT_EQ(board->grid[0][2]->color, COLOR_LICORICE);
    EXPECT_FALSE(board->grid[1][0]->moved);  // locked: untouched
    EXPECT_TRUE(board->grid[0][0]->moved);
}

TEST_F(NewPieceTest, EmptyCellsAtLoadAreMarkedWhenAPieceCanReachThem) {
    // Candy cells get no random piece. (2,1) is fed from the create point above it; (5,5)
    // sits under cream with a hole either side and nothing to feed it.
    GridObjectArray* board = build(plainRules(), {"ppppppppp", ".........", ".k.......", ".........", "....#c#..",
                                                  ".....k...", ".........", ".........", "........."});
    EXPECT_TRUE(board->grid[2][1]->isGridEmpty());
    EXPECT_TRUE(board->initEmptyGrid());
    EXPECT_TRUE(board->hasEmptyAtStart);
    EXPECT_TRUE(board->grid[2][1]->needFill);
    EXPECT_FALSE(board->grid[5][5]->needFill);
    EXPECT_FALSE(board->grid[3][3]->needFill);  // holds a piece
}

TEST_F(NewPieceTest, ABoardWithNothingEmptyMarksNothing) {
    GridObjectArray* board = build(plainRules());
    EXPECT_FALSE(board->initEmptyGrid());
    EXPECT_FALSE(board->hasEmptyAtStart);
}

}  // namespace
}  // namespace boardtest

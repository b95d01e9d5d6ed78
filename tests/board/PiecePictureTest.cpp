// The picture each piece code gets: its parent and layer, its marks (tags),
// and the animated children of special pieces.
#include <gtest/gtest.h>

#include "BoardTestSupport.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/SpriteBatchNode.h"

namespace boardtest {
namespace {

using PiecePictureTest = BoardFixture;

// All cases run on one board and one cell: objectCreate takes the previous case's picture away, so
// the child count below belongs to the new piece alone.
TEST_F(PiecePictureTest, EachCodeGetsItsPictureOnItsLayer) {
    struct Case {
        int code;
        bool inGourdBatch;
        std::size_t animatedChildren;
        // Compared only when animatedChildren is not zero; in the other rows the value is a
        // filler.
        float childRotation;
    };
    // Offsets 1 and 2 from a colour both give one animated child and differ here only in its
    // rotation, 90 against 0.
    const Case cases[] = {
        {COLOR_GREEN, false, 0, 0},      {COLOR_GREEN + 1, false, 1, 90}, {COLOR_GREEN + 2, false, 1, 0},
        {COLOR_GREEN + 3, false, 1, 0},  {COLOR_GREEN + 4, true, 0, 0},   {COLOR_BOMB, false, 1, 0},
        {COLOR_PEACH, false, 0, 0},      {COLOR_INGREDIENT3, false, 0, 0}, {COLOR_LICORICE, false, 0, 0},
    };
    GridObjectArray* board = build(plainRules());
    for (const Case& c : cases) {
        board->objectCreate(c.code, 4, 4);
        tp::Sprite* picture = board->grid[4][4]->objectImage;
        ASSERT_NE(picture, nullptr) << c.code;
        if (c.inGourdBatch) {
            EXPECT_EQ(picture->getParent(), board->gourdBatch[1]) << c.code;  // green is the second sheet
        } else {
            EXPECT_EQ(picture->getParent(), board->gridLayer) << c.code;
            EXPECT_EQ(picture->getLocalZOrder(), 5) << c.code;
        }
        // Must stop the test on a mismatch, since the first child is read right after.
        ASSERT_EQ(picture->getChildrenCount(), c.animatedChildren) << c.code;
        if (c.animatedChildren) {
            const tp::Node* child = picture->getChildren()[0];
            EXPECT_EQ(child->getNumberOfRunningActions(), 1u) << c.code;
            EXPECT_FLOAT_EQ(child->getRotation(), c.childRotation) << c.code;
        }
    }
}

TEST_F(PiecePictureTest, TimeAndCountdownMarks) {
    GridObjectArray* board = build({{"numberOfColours", 5}, {"timeLimit", 60}, {"pepperTurns", 7}});
    GridObject* cell = board->grid[2][2];
    // Detached by hand because objectCreateImage is called directly here, not through
    // objectCreate. The cell's pointer is stale until the new picture is stored.
    cell->objectImage->removeFromParent();
    cell->color = COLOR_RED;
    board->objectCreateImage(cell, true, false);
    EXPECT_EQ(cell->objectImage->getTag(), GridObjectArray::kTimePieceTag);
    // Carrying the mark adds nothing yet, so the clock still reads its limit.
    EXPECT_EQ(board->getLeftTime(), 60);

    // A special piece cannot carry the mark: the seconds are given at once.
    cell->objectImage->removeFromParent();
    cell->color = COLOR_RED + 3;
    board->objectCreateImage(cell, true, false);
    EXPECT_NE(cell->objectImage->getTag(), GridObjectArray::kTimePieceTag);
    // 60 + 5, all of it from this one call.
    EXPECT_EQ(board->getLeftTime(), 65);

    cell->objectImage->removeFromParent();
    cell->color = COLOR_RED;
    board->objectCreateImage(cell, false, true);
    EXPECT_EQ(cell->objectImage->getTag(), GridObjectArray::kCountdownPieceTag);
    // The same tag serves at two levels, the clock under the piece and the label under the clock,
    // so each is looked up from its own parent.
    const tp::Node* clock = cell->objectImage->getChildByTag(GridObjectArray::kClockTag);
    ASSERT_NE(clock, nullptr);
    EXPECT_FLOAT_EQ(clock->getScale(), 0.8f);
    const auto* turns = dynamic_cast<const tp::LabelTTF*>(clock->getChildByTag(GridObjectArray::kClockTag));
    ASSERT_NE(turns, nullptr);
    // The number comes from pepperTurns in the rules above.
    EXPECT_EQ(turns->getString(), "7");
}

TEST_F(PiecePictureTest, NoSecondsAreGivenOnceTheLevelIsOver) {
    GridObjectArray* board = build({{"numberOfColours", 5}, {"timeLimit", 60}});
    board->levelFinished = true;
    board->addTime(5);
    EXPECT_EQ(board->getLeftTime(), 60);
    board->levelFinished = false;
    // The fraction is dropped, not rounded: 60 + 5.9 reads 65. It also shows that the 5 refused
    // earlier were not kept for later.
    board->addTime(5.9f);
    EXPECT_EQ(board->getLeftTime(), 65);
}

}  // namespace
}  // namespace boardtest

// The overlay's fixed screen rectangles and the boards they are laid over:
// every highlighted cell of a lesson is one cell of its level's board, and
// the hand starts and ends on cell centres (the step points are rounded to
// within a few points of them).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Classes/board/GridObjectArray.h"
#include "Classes/game/GameScene.h"
#include "tests/tutorial/TeachTestSupport.h"

using teachtest::TeachFixture;
using tp::Rect;
using tp::Vec2;

class LessonBoardsTest : public TeachFixture {
protected:
    static constexpr float kRounding = 3;  // points

    void expectStepsOnCells(int level, const std::vector<int>& steps) {
        tp::Scene* game = GameScene::createLevel(level);
        ASSERT_NE(game, nullptr);
        GridObjectArray* board = GameScene::boardOf(game);
        ASSERT_NE(board, nullptr);
        auto expectOnCentre = [&](Vec2 p, const char* what) {
            const int index = board->getObjectIndexFromPoint(p);
            ASSERT_GE(index, 0) << what << " (" << p.x << ", " << p.y << ") is off the board";
            const Vec2 centre = board->getCellPosition(index / 9, index % 9);
            EXPECT_LE(std::fabs(centre.x - p.x), kRounding) << what << " x " << p.x << ", cell centre " << centre.x;
            EXPECT_LE(std::fabs(centre.y - p.y), kRounding) << what << " y " << p.y << ", cell centre " << centre.y;
        };
        for (int step : steps) {
            SCOPED_TRACE("level " + std::to_string(level) + " step " + std::to_string(step));
            KTTeachLayer::Step s;
            ASSERT_TRUE(KTTeachLayer::stepOf(step, s));
            expectOnCentre(s.handFrom, "hand start");
            expectOnCentre(s.handTo, "hand end");
            for (const Rect& hole : {s.holeA, s.holeB}) {
                if (hole.size.width <= 0) continue;
                expectOnCentre(hole.origin + Vec2(35, 38), "hole's first cell");
                expectOnCentre(Vec2(hole.maxX() - 35, hole.maxY() - 38), "hole's last cell");
            }
        }
        tp::AutoreleasePool::current().drain();
    }
};

TEST_F(LessonBoardsTest, HolesAndHandsSitOnCellsOfTheLevelTheyTeach) {
    expectStepsOnCells(2, {5, 7});
    expectStepsOnCells(3, {10, 11});
    expectStepsOnCells(4, {12});
    expectStepsOnCells(5, {13, 14});
}

// Level 1's lesson is drawn for a board of eight columns (column 0 unused);
// its level file still fills column 0, so every hole lies half a cell off.
// Enable once the level file leaves column 0 empty.
TEST_F(LessonBoardsTest, LevelOneHolesSitOnItsCells) { expectStepsOnCells(1, {1, 2, 3}); }

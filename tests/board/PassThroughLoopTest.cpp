// Pass-throughs that loop: an exit above its own entrance in one column, and
// two pairs that feed each other. Loading such a level logs the pair that
// closes the loop and leaves it out; the refill itself stays bounded even when
// a loop is forced onto a board, and no piece enters a cell twice in one pass.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>

#include "TurnTestSupport.h"

namespace boardtest {
namespace {

std::string fixture(const std::string& name) { return std::string(TUMBLEPLUM_TEST_FIXTURES) + "/board/" + name; }

class PassThroughLoopTest : public TurnFixture {
protected:
    GridObjectArray* playFile(const std::string& path) {
        tp::TmxMap* map = tp::TmxMap::createFromChosenFile(path);
        EXPECT_NE(map, nullptr) << path;
        tp::Scene* scene = GameScene::createFromMap(map, 0, data);
        tp::Director::getInstance()->runWithScene(scene);
        GridObjectArray* board = GameScene::boardOf(scene);
        board->gridLayer->stopAllActions();
        board->gridLayer->setPosition(0, 0);
        board->excuteStart();
        frames(1);
        return board;
    }
    // Every picture on the board sits in exactly one cell.
    static std::string doubledPictures(const GridObjectArray* board) {
        std::map<const tp::Sprite*, int> seen;
        std::string out;
        for (int r = 0; r < kGridSize; ++r)
            for (int c = 0; c < kGridSize; ++c)
                if (const tp::Sprite* p = board->grid[r][c]->objectImage; p && seen[p]++ > 0)
                    out += "picture twice, again at " + std::to_string(r) + "," + std::to_string(c) + "\n";
        return out;
    }
    static int piecesOnBoard(const GridObjectArray* board) {
        int n = 0;
        for (const auto& row : board->grid)
            for (const GridObject* cell : row) n += cell->objectImage ? 1 : 0;
        return n;
    }
    static int passThroughs(const GridObjectArray* board) {
        int n = 0;
        for (const auto& row : board->grid)
            for (const GridObject* cell : row) n += (cell->gridType & GRID_PASS_BEGIN) ? 1 : 0;
        return n;
    }
};

TEST_F(PassThroughLoopTest, LoadingLogsTheLoopingPairOnceAndPlaysOn) {
    struct Case {
        const char* file;
        const char* pair;  // as the log line names it
        int kept;          // pass-throughs left working
    } cases[] = {
        {"loop-same-column.tmx", "at (6, 4) with its exit at (2, 4)", 0},
        {"loop-two-pairs.tmx", "at (6, 6) with its exit at (2, 2)", 1},
    };
    for (const Case& c : cases) {
        errors.clear();
        GridObjectArray* board = playFile(fixture(c.file));
        int loopLines = 0;
        for (const std::string& line : errors) {
            if (line.find("makes a loop") == std::string::npos) continue;
            ++loopLines;
            EXPECT_NE(line.find(c.file), std::string::npos) << line;
            EXPECT_NE(line.find(c.pair), std::string::npos) << line;
        }
        EXPECT_EQ(loopLines, 1) << c.file;
        EXPECT_EQ(passThroughs(board), c.kept) << c.file;
        ASSERT_TRUE(settle(board)) << c.file;
        // Several turns, each emptying the cells around the pass-throughs as crushes would.
        for (int turn = 0; turn < 6; ++turn) {
            for (int row = 2; row <= 6; ++row) hollow(board, row, turn % 2 ? 2 : 4);
            hollow(board, 6, 6);
            board->objectFill();
            ASSERT_TRUE(settle(board)) << c.file << " turn " << turn;
            EXPECT_EQ(piecesOnBoard(board), 81) << c.file << " turn " << turn;
            EXPECT_EQ(doubledPictures(board), "") << c.file << " turn " << turn;
        }
        tp::Director::getInstance()->reset();
    }
}

TEST_F(PassThroughLoopTest, AForcedLoopKeepsEveryPassBounded) {
    struct Case {
        const char* what;
        std::vector<std::array<int, 4>> pairs;  // entrance row, column, exit row, column
    } cases[] = {
        {"exit above its entrance", {{6, 4, 2, 4}}},
        {"two pairs feeding each other", {{6, 2, 2, 6}, {6, 6, 2, 2}}},
    };
    for (const Case& c : cases) {
        GridObjectArray* board = play(levelXml(plainRules(), fullBoard()));
        ASSERT_TRUE(settle(board));
        // Past the load's check: the refill must cope on its own.
        for (const auto& p : c.pairs) {
            board->grid[p[0]][p[1]]->gridType |= GRID_PASS_BEGIN;
            board->grid[p[0]][p[1]]->passThroughEnd = tp::Vec2(static_cast<float>(p[2]), static_cast<float>(p[3]));
            board->grid[p[2]][p[3]]->gridType |= GRID_PASS_END;
            board->grid[p[2]][p[3]]->passThroughBegin = tp::Vec2(static_cast<float>(p[0]), static_cast<float>(p[1]));
        }
        for (int pass = 0; pass < 4; ++pass) {
            hollow(board, 4, 4);
            hollow(board, 3, 2);
            hollow(board, 5, 6);
            board->unschedule("dropingStop");
            board->objectFill();  // used to recurse until the stack ran out
            EXPECT_EQ(doubledPictures(board), "") << c.what << " pass " << pass;
            EXPECT_LE(piecesOnBoard(board), 81) << c.what;
            frames(90);
        }
        tp::Director::getInstance()->reset();
    }
}

}  // namespace
}  // namespace boardtest

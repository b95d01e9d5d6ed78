// The route a sliding piece takes up to a create point: small boards written
// as letters, the order the search expands in, the straightening of routes,
// and the same search over a real board built from a level.
#include <gtest/gtest.h>

#include "engine/resources/TmxMap.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "BoardTestSupport.h"
#include "Classes/board/KTAStar.h"
#include "Classes/board/KTPoint.h"
#include "Classes/board/KTWayPoints.h"

namespace {

using Route = std::vector<std::pair<int, int>>;

// A board from up to nine rows of letters (missing rows and columns are holes):
//   '.' empty cell   'o' piece        'C' empty create point   'P' create point with a piece
//   'x' cream or chocolate           'l' locked piece          'K' locked create point
//   '#' hole
struct PassPair {
    // Rows and columns count from 0. The exit is where a climbing search leaves for the entrance:
    // {2, 4, 5, 4} links the lower cell (5,4) to the upper cell (2,4).
    int entranceRow, entranceColumn, exitRow, exitColumn;
};

// Works in two passes: the letters fill in cell tests and grid flags, then the pairs add
// pass-through flags. Rows may be short or empty, since whatever no letter covers keeps its
// default state.
KTAStar::Cells cellsOf(const std::vector<std::string>& rows, const std::vector<PassPair>& pairs = {}) {
    KTAStar::Cells out;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        for (int c = 0; c < static_cast<int>(rows[r].size()); ++c) {
            const char ch = rows[r][c];
            // A hole is skipped, so it stays a default cell without GRID_GRID, just like a cell
            // beyond the end of a row.
            if (ch == '#') continue;
            // The board's own cell tests, from what the cell holds.
            const bool piece = ch == 'o' || ch == 'P' || ch == 'l';
            // Piece, lock, cover and create point are kept apart because one letter can mean
            // several. 'l' is a piece that can neither drop nor move, and 'K' is a create point
            // that counts as empty and still lets nothing through.
            const bool lock = ch == 'l' || ch == 'K';
            const bool coverBlock = ch == 'x';
            const bool create = ch == 'C' || ch == 'P' || ch == 'K';
            KTAStar::Cell& cell = out.cells[r][c];
            cell.gridType = GRID_GRID | (create ? uint32_t{GRID_CREATE_POINT} : 0u);
            cell.canDropDown = !lock && !coverBlock;
            cell.canMove = piece && cell.canDropDown;
            // Empty means no piece and no cover. A lock does not count, so for 'K' isEmpty is true
            // while canDropDown and canCreate are false.
            cell.isEmpty = !piece && !coverBlock;
            cell.canCreate = create && !lock && !coverBlock;
        }
    }
    // This has to follow the letters, because they assign gridType outright and would wipe the
    // pass flags. Adding with |= lets (0,4) be a create point and an entrance at once. A pair may
    // also flag a hole, as exit (8,8) on a three-row board does.
    for (const PassPair& p : pairs) {
        out.cells[p.entranceRow][p.entranceColumn].gridType |= GRID_PASS_BEGIN;
        KTAStar::Cell& exit = out.cells[p.exitRow][p.exitColumn];
        exit.gridType |= GRID_PASS_END;
        // Points hold the row in x and the column in y, here and in each start or node built
        // below. Swapping them would still compile.
        exit.passThroughBegin = tp::Vec2(static_cast<float>(p.entranceRow), static_cast<float>(p.entranceColumn));
    }
    return out;
}

// Copies plain numbers out of the nodes, so the result stays usable after the list and its nodes
// are released. An empty list gives an empty route, which the tests read as "no route".
Route routeOf(const KTWayPoints* path) {
    Route out;
    for (std::size_t i = 0; i < path->count(); ++i) {
        const KTPoint* node = path->getPointAt(i);
        out.emplace_back(node->row(), node->column());
    }
    return out;
}

std::string show(const Route& route) {
    std::string out;
    for (const auto& [r, c] : route) out += "(" + std::to_string(r) + "," + std::to_string(c) + ")";
    return out.empty() ? "(none)" : out;
}

// Builds a list by hand, in the given order and with duplicates kept. The nodes get no parent
// links or scores, so it suits tests of the list itself rather than of a search.
KTWayPoints* listOf(const Route& route) {
    KTWayPoints* list = KTWayPoints::create();
    for (const auto& [r, c] : route) list->addPoint(KTPoint::create(tp::Vec2(static_cast<float>(r), static_cast<float>(c))));
    return list;
}

class KTAStarTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Made with new and not create, so the fixture holds its own reference. A test can then
        // drain the autorelease pool midway and go on using the same search.
        search = new KTAStar;
        // Keeps error lines only, so a test can count the errors of one search without other log
        // output getting in.
        tp::setLogSink([this](tp::LogLevel level, const std::string& line) {
            if (level == tp::LogLevel::Error) errors.push_back(line);
        });
    }
    // The sink's lambda captures this fixture, so it must be removed before the fixture is
    // destroyed. It goes last, which means lines logged during the release and the drain still
    // reach a live vector.
    void TearDown() override {
        search->release();
        tp::AutoreleasePool::current().drain();
        tp::setLogSink(nullptr);
    }
    Route find(int row, int column, const KTAStar::Cells& cells) {
        return routeOf(search->getPath(tp::Vec2(static_cast<float>(row), static_cast<float>(column)), cells));
    }

    KTAStar* search = nullptr;
    std::vector<std::string> errors;
};

// A full board with a create point above every column, so a search that finds nothing here can
// only have failed because of its start.
const std::vector<std::string> kFullRows = {"CCCCCCCCC", "ooooooooo", "ooooooooo", "ooooooooo", "ooooooooo",
                                            "ooooooooo", "ooooooooo", "ooooooooo", "ooooooooo"};

// A single search object runs through the whole table, so state left over from one board would
// show up as a wrong route on the next.
TEST_F(KTAStarTest, FindsTheRouteOfSmallBoards) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        std::vector<PassPair> pairs;
        int row, column;
        Route route;
    };
    // Routes are written from the start to the create point, both included, and {} means none. A
    // pass-through appears as a jump: with {2, 4, 5, 4} the route steps from (5,4) to (2,4), over
    // the holes in rows 3 and 4.
    const Case cases[] = {
        {"a start on a create point is its own route", {"####C####"}, {}, 0, 4, {{0, 4}}},
        {"a create point holding a piece is still one", {"####P####", "####.####"}, {}, 1, 4, {{1, 4}, {0, 4}}},
        {"an open column climbs straight",
         {"####C####", "####.####", "####o####", "####.####"}, {}, 3, 4,
         {{3, 4}, {2, 4}, {1, 4}, {0, 4}}},
        {"blocked above, both diagonals open: up-left wins",
         {"CCCCCCCCC", "ooooxoooo", "oooo.oooo"}, {}, 2, 4, {{2, 4}, {1, 3}, {0, 3}}},
        {"blocked above and up-left: up-right",
         {"CCCCCCCCC", "oooxxoooo", "oooo.oooo"}, {}, 2, 4, {{2, 4}, {1, 5}, {0, 5}}},
        {"a lock blocks as cream does",
         {"CCCCCCCCC", "oooxloooo", "oooo.oooo"}, {}, 2, 4, {{2, 4}, {1, 5}, {0, 5}}},
        {"around a hole",
         {"CCCCCCCCC", "oooo#oooo", "oooo.oooo"}, {}, 2, 4, {{2, 4}, {1, 3}, {0, 3}}},
        {"a locked create point is no way in",
         {"####K####", "###.o.###"}, {}, 1, 4, {}},
        {"chocolate in every cell above: no route",
         {"CCCCCCCCC", "oooxxxooo", "oooo.oooo"}, {}, 2, 4, {}},
        {"no create point above at all", {"####.####", "####.####"}, {}, 1, 4, {}},
        // From (2,4) nothing climbs; of the two equal-F cells beside it the
        // newer, (2,5), is expanded first, so the route goes right.
        {"equal F goes to the newest node",
         {"CCCCCCCCC", "oooxxxooo", "ooooooooo", "oooo.oooo"}, {}, 3, 4,
         {{3, 4}, {2, 5}, {1, 6}, {0, 6}}},
        {"through a pass-through whose entrance holds a piece",
         {"####C####", "####o####", "####o####", "#########", "#########", "####.####", "####.####"},
         {{2, 4, 5, 4}}, 6, 4, {{6, 4}, {5, 4}, {2, 4}, {1, 4}, {0, 4}}},
        {"through a pass-through whose entrance is empty",
         {"####C####", "####.####", "####.####", "#########", "#########", "####.####"},
         {{2, 4, 5, 4}}, 5, 4, {{5, 4}, {2, 4}, {1, 4}, {0, 4}}},
        {"a pass-through may lead to another column",
         {"C########", "o########", "#########", "#########", "#####.###"},
         {{1, 0, 4, 5}}, 4, 5, {{4, 5}, {1, 0}, {0, 0}}},
        {"a blocked entrance leaves the exit to climb as any cell",
         {"CCCCCCCCC", "ooooooooo", "ooooxoooo", "oooo#oooo", "oooo#oooo", "oooo.oooo", "oooo.oooo"},
         {{2, 4, 5, 4}}, 6, 4, {{6, 4}, {5, 4}, {4, 3}, {3, 3}, {2, 3}, {1, 3}, {0, 3}}},
        {"a locked entrance holds its piece: no jump",
         {"####C####", "####o####", "####l####", "#########", "#########", "####.####"},
         {{2, 4, 5, 4}}, 5, 4, {}},
        {"an entrance is never entered from below",
         {"CCCCCCCCC", "ooooooooo", "ooooooooo", "oooo.oooo", "ooooooooo", "ooooooooo", "ooooooooo",
          "ooooooooo", "ooooooooo"},
         {{2, 4, 8, 0}}, 3, 4, {{3, 4}, {2, 3}, {1, 3}, {0, 3}}},
        // (0,4) is an entrance, so the climb reaches (0,3) diagonally; (0,4) is a
        // create point too, so the piece enters straight above instead.
        {"a diagonal entry straightens under a create point",
         {"CCCCCCCCC", "oooo.oooo", "oooo.oooo"}, {{0, 4, 8, 8}}, 2, 4, {{2, 4}, {1, 4}, {0, 4}}},
        {"but not under a plain cell",
         {"CCCC.CCCC", "oooo.oooo", "oooo.oooo"}, {{0, 4, 8, 8}}, 2, 4, {{2, 4}, {1, 4}, {0, 3}}},
        {"nor under a locked create point",
         {"CCCCKCCCC", "oooo.oooo", "oooo.oooo"}, {{0, 4, 8, 8}}, 2, 4, {{2, 4}, {1, 4}, {0, 3}}},
    };
    for (const Case& c : cases) {
        const Route got = find(c.row, c.column, cellsOf(c.rows, c.pairs));
        EXPECT_EQ(got, c.route) << c.what << ": got " << show(got) << ", want " << show(c.route);
    }
    // Several cases above have no route. That is an ordinary result and must not be logged as an
    // error.
    EXPECT_TRUE(errors.empty());
}

TEST_F(KTAStarTest, NeighboursClimbOneRowAndMoveThePreferredColumn) {
    struct Case {
        const char* what;
        std::string rowAbove;
        bool entranceAbove;
        Route neighbours;
        // Listed in the order the search must hand them over, and h runs parallel to it.
        std::vector<float> h;
        // The preferred column after the call. It starts at 8, so a value of 8 means that no
        // neighbour changed it.
        int preferred;
    };
    // The node is (4,4) on an open row 4; row 3 is given. A search that ends at
    // once on the create point (0,8) hands over the cells with column 8 preferred.
    const Case cases[] = {
        {"all open: straight up first, then up-left, up-right", "ooooooooo", false,
         {{3, 4}, {3, 3}, {3, 5}}, {3, 4, 4}, 4},
        {"straight up blocked: up-left sets the column", "ooooxoooo", false, {{3, 3}, {3, 5}}, {3, 5}, 3},
        {"only up-right open", "oooxxoooo", false, {{3, 5}}, {3}, 5},
        {"an entrance above counts as blocked", "ooooooooo", true, {{3, 3}, {3, 5}}, {3, 5}, 3},
        {"nothing open keeps the column", "oooxxxooo", false, {}, {}, 8},
    };
    // The expected H values equal the row plus the distance to the newly preferred column. With
    // straight up blocked, up-left makes it 3, so (3,3) scores 3 + 0 = 3 and (3,5) scores 3 + 2 =
    // 5.
    for (const Case& c : cases) {
        KTAStar::Cells cells = cellsOf({"########C", "", "", c.rowAbove, "ooooooooo"});
        // Only the entrance flag matters here, so it is set directly; a PassPair would flag an
        // exit as well.
        if (c.entranceAbove) cells.cells[3][4].gridType |= GRID_PASS_BEGIN;
        // The neighbour call below receives no board, so this search has to come first in each
        // round. A failure would make the remaining checks meaningless, hence ASSERT.
        ASSERT_EQ(search->getPath(tp::Vec2(0, 8), cells)->count(), 1u) << c.what;
        KTWayPoints* out = KTWayPoints::create();
        KTPoint* node = KTPoint::create(tp::Vec2(4, 4));
        search->nearbyWalkablePointsForPosition(out, node);
        const Route got = routeOf(out);
        EXPECT_EQ(got, c.neighbours) << c.what << ": got " << show(got);
        // Bounded by both lengths, so a wrong number of neighbours is reported above and does not
        // read past the end of either list.
        for (std::size_t i = 0; i < out->count() && i < c.h.size(); ++i) {
            EXPECT_FLOAT_EQ(out->getPointAt(i)->getHScore(), c.h[i]) << c.what << " #" << i;
            EXPECT_EQ(out->getPointAt(i)->getParent(), node) << c.what;
        }
        EXPECT_EQ(search->getPreferredColumn(), c.preferred) << c.what;
    }
}

// Parents are compared as pointers: each must be the very node stored in the path, not another one
// at the same point. The start has none, which ends a walk back along the links.
TEST_F(KTAStarTest, APathLinksEachNodeToTheOneBeforeIt) {
    KTWayPoints* path = search->getPath(tp::Vec2(2, 4), cellsOf({"CCCCCCCCC", "ooooxoooo", "oooo.oooo"}));
    ASSERT_EQ(path->count(), 3u);
    EXPECT_EQ(path->getPointAt(0)->getParent(), nullptr);
    EXPECT_EQ(path->getPointAt(1)->getParent(), path->getPointAt(0));
    EXPECT_EQ(path->getPointAt(2)->getParent(), path->getPointAt(1));
}

TEST_F(KTAStarTest, EachSearchStartsAfreshAndACopyOutlivesTheNext) {
    const KTAStar::Cells open = cellsOf({"####C####", "####.####", "####.####"});
    // The copy is taken before the next search runs, and the extra reference carries it through
    // the two drains below. The release at the end of the test balances it.
    KTWayPoints* kept = search->getPath(tp::Vec2(2, 4), open)->copy();
    kept->retain();
    tp::AutoreleasePool::current().drain();
    // A blocked board next: nothing of the first search may leak into it.
    EXPECT_TRUE(search->getPath(tp::Vec2(2, 4), cellsOf({"####C####", "####x####", "####.####"}))->empty());
    tp::AutoreleasePool::current().drain();
    EXPECT_EQ(routeOf(kept), (Route{{2, 4}, {1, 4}, {0, 4}}));
    // Searching the open board again must give the first route, so the blocked board in between
    // has left nothing behind either.
    EXPECT_EQ(routeOf(search->getPath(tp::Vec2(2, 4), open)), routeOf(kept));
    kept->release();
}

// Covers a row and a column beyond each side of the 0 to 8 range. The result must be an empty list
// and not null, since empty() is called on it, with exactly one error for each start.
TEST_F(KTAStarTest, AStartOutsideTheGridIsLoggedAndFindsNothing) {
    for (const tp::Vec2& start : {tp::Vec2(-1, 4), tp::Vec2(9, 0), tp::Vec2(0, 9), tp::Vec2(3, -2)}) {
        errors.clear();
        EXPECT_TRUE(search->getPath(start, cellsOf(kFullRows))->empty()) << start.x << "," << start.y;
        EXPECT_EQ(errors.size(), 1u) << start.x << "," << start.y;
    }
}

// --- the node list ----------------------------------------------------------------

TEST(KTWayPointsTest, SortedInsertionPutsANodeBeforeEveryNodeOfEqualF) {
    struct Case {
        const char* what;
        // F scores from front to back, set through H alone on otherwise fresh nodes.
        std::vector<float> stored;
        float inserted;
        std::size_t position;
    };
    const Case cases[] = {
        {"into an empty list", {}, 2, 0},
        {"smallest goes first", {1, 2, 3}, 0, 0},
        {"in front of its equals", {1, 2, 2, 3}, 2, 1},
        {"largest goes last", {1, 2, 3}, 4, 3},
        {"between", {1, 3}, 2, 1},
    };
    // Inserting 2 into 1, 2, 2, 3 must land at index 1, ahead of both equals. The search relies on
    // this order when it expands the newest of several nodes with equal F.
    for (const Case& c : cases) {
        KTWayPoints* list = KTWayPoints::create();
        for (std::size_t i = 0; i < c.stored.size(); ++i) {
            KTPoint* node = KTPoint::create(tp::Vec2(static_cast<float>(i), 0));
            node->setHScore(c.stored[i]);
            list->addPointBySort(node, true);
        }
        KTPoint* node = KTPoint::create(tp::Vec2(8, 8));
        node->setHScore(c.inserted);
        list->addPointBySort(node, true);
        EXPECT_EQ(list->getPointAt(c.position), node) << c.what;
        // Unsorted insertion only appends.
        KTPoint* appended = KTPoint::create(tp::Vec2(7, 7));
        // The flag turns sorting off, so this node goes to the end whatever its score is.
        list->addPointBySort(appended, false);
        EXPECT_EQ(list->last(), appended) << c.what;
    }
    // These tests have no fixture to clean up after them, so each drains the pool itself.
    tp::AutoreleasePool::current().drain();
}

TEST(KTWayPointsTest, FindsAStoredNodeByItsPointNotByIdentity) {
    // The point (3,4) is stored twice on purpose, at index 0 and index 2, to show which of them a
    // lookup returns.
    KTWayPoints* list = listOf({{3, 4}, {2, 4}, {3, 4}});
    KTPoint* probe = KTPoint::create(tp::Vec2(3.0f + 1e-8f, 4));
    EXPECT_EQ(list->isPointExist(probe), list->getPointAt(0)) << "the first match from the front";
    EXPECT_EQ(list->isPointExist(KTPoint::create(tp::Vec2(3.5f, 4))), nullptr);
    EXPECT_EQ(list->isPointExist(nullptr), nullptr);
    // The probe matches a stored point but is a different object, so nothing is removed and the
    // count stays at 3.
    EXPECT_FALSE(list->removePoint(probe)) << "removal is by identity";
    EXPECT_EQ(list->count(), 3u);
    tp::AutoreleasePool::current().drain();
}

TEST(KTWayPointsTest, OptimizeKeepsTheEndsOfEveryRunAndEveryPassThroughCell) {
    struct Case {
        const char* what;
        Route path;
        std::vector<PassPair> pairs;
        Route kept;
    };
    // A node goes when the step into it equals the step out of it. In (3,4), (2,5), (1,6), (0,6)
    // both steps around (2,5) are up-right, so it folds, while (1,6) stays because the route turns
    // straight up there.
    const Case cases[] = {
        {"two nodes stay", {{1, 4}, {0, 4}}, {}, {{1, 4}, {0, 4}}},
        {"one node stays", {{0, 4}}, {}, {{0, 4}}},
        {"a straight column keeps its ends", {{5, 4}, {4, 4}, {3, 4}, {2, 4}, {1, 4}, {0, 4}}, {}, {{5, 4}, {0, 4}}},
        {"a diagonal run keeps its ends", {{3, 1}, {2, 2}, {1, 3}, {0, 4}}, {}, {{3, 1}, {0, 4}}},
        {"a bend keeps its corner", {{4, 4}, {3, 4}, {2, 4}, {1, 3}, {0, 3}}, {}, {{4, 4}, {2, 4}, {1, 3}, {0, 3}}},
        {"equal steps after a bend fold again", {{3, 4}, {2, 5}, {1, 6}, {0, 6}}, {}, {{3, 4}, {1, 6}, {0, 6}}},
        {"pass-through cells stay inside a straight run",
         {{8, 4}, {7, 4}, {6, 4}, {5, 4}, {2, 4}, {1, 4}, {0, 4}}, {{2, 4, 5, 4}},
         {{8, 4}, {5, 4}, {2, 4}, {0, 4}}},
    };
    for (const Case& c : cases) {
        KTWayPoints* list = listOf(c.path);
        // The board has no rows, so apart from the pass flags all its cells are holes. What folds
        // is decided by the nodes' positions and those flags.
        list->optimize(cellsOf({}, c.pairs));
        const Route got = routeOf(list);
        EXPECT_EQ(got, c.kept) << c.what << ": got " << show(got);
    }
    // An exit inside a run of equal steps (its entrance elsewhere) is kept too.
    KTWayPoints* list = listOf({{6, 4}, {5, 4}, {4, 4}, {3, 4}, {2, 4}});
    // Each step here is one row up, so the positions alone would fold (4,4) away. Only its exit
    // flag can keep it.
    list->optimize(cellsOf({}, {{0, 0, 4, 4}}));
    const Route got = routeOf(list);
    // The checks ask for the exit, both ends and some folding, and leave open whether neighbours
    // of the exit are kept too.
    EXPECT_NE(std::find(got.begin(), got.end(), std::make_pair(4, 4)), got.end()) << show(got);
    EXPECT_EQ(got.front(), std::make_pair(6, 4));
    EXPECT_EQ(got.back(), std::make_pair(2, 4));
    EXPECT_LT(got.size(), 5u) << "the plain part of the run still folds: " << show(got);
    tp::AutoreleasePool::current().drain();
}

// --- over a real board --------------------------------------------------------------

using KTAStarBoardTest = boardtest::BoardFixture;

std::string fixture(const char* name) { return std::string(TUMBLEPLUM_TEST_FIXTURES) + "/board/" + name; }

// Empties a cell so that a search can start from it or pass through it. The pointer is cleared
// because removing the sprite from its parent may free it. A cell without a piece is fine, but the
// grid entry itself must exist.
void takePiece(GridObjectArray* board, int row, int column) {
    GridObject* cell = board->grid[row][column];
    if (cell->objectImage) cell->objectImage->removeFromParent();
    cell->objectImage = nullptr;
}

// holes.tmx: create points along row 0, cream (1,5), a lock (2,5), chocolate
// (3,5), a hole at (4,4), row 6 a hole in columns 0-3, pass-throughs from
// (5,c) to (7,c) for c = 1, 2, 3.
TEST_F(KTAStarBoardTest, SearchesTheBoardsOwnCells) {
    GridObjectArray* board = GridObjectArray::createWithPlayData(data);
    board->initWithtmx(tp::TmxMap::createFromChosenFile(fixture("holes.tmx")));
    // Stops here if loading logged anything, since the routes below depend on the exact layout.
    // The message is built only on failure, so front() is not called on an empty list.
    ASSERT_TRUE(errors.empty()) << errors.front();
    KTAStar* search = KTAStar::create();

    // Pieces taken stay off for the rest of the test, so each later search sees the gaps made
    // before it.
    takePiece(board, 4, 5);
    EXPECT_EQ(routeOf(search->getPath(tp::Vec2(4, 5), board)), (Route{{4, 5}, {3, 4}, {2, 4}, {1, 4}, {0, 4}}))
        << "chocolate, lock and cream above: it leaves the column";
    takePiece(board, 5, 4);
    EXPECT_EQ(routeOf(search->getPath(tp::Vec2(5, 4), board)), (Route{{5, 4}, {4, 3}, {3, 3}, {2, 3}, {1, 3}, {0, 3}}))
        << "around the hole";

    // Column 1 has a hole at row 6, so the only way up from the exit (7,1) is the jump to its
    // entrance (5,1).
    takePiece(board, 7, 1);
    const Route through = {{7, 1}, {5, 1}, {4, 1}, {3, 1}, {2, 1}, {1, 1}, {0, 1}};
    EXPECT_EQ(routeOf(search->getPath(tp::Vec2(7, 1), board)), through) << "entrance holds a piece";
    // optimize changes the list in place, so it works on a copy. Of the seven nodes, (4,1) to
    // (1,1) fold into the climb, while the entrance (5,1) stays although it begins a straight run.
    KTWayPoints* kept = search->getPath(tp::Vec2(7, 1), board)->copy();
    kept->optimize(board);
    EXPECT_EQ(routeOf(kept), (Route{{7, 1}, {5, 1}, {0, 1}}));
    takePiece(board, 5, 1);
    EXPECT_EQ(routeOf(search->getPath(tp::Vec2(7, 1), board)), through) << "entrance empty";
    // Chocolate on the entrance: the exit must climb, and row 6 is all holes there.
    tp::Sprite* chocolate = tp::Sprite::create();
    board->gridLayer->addChild(chocolate, 3);
    board->grid[5][1]->chocolateImage = chocolate;
    EXPECT_TRUE(search->getPath(tp::Vec2(7, 1), board)->empty());
    // Puts the cell back as it was; the sprite itself remains a child of gridLayer.
    board->grid[5][1]->chocolateImage = nullptr;
}

// The cast selects the overload that takes a board rather than a table of cells. The answer must
// be an empty list, because the test calls empty() on it straight away.
TEST_F(KTAStarBoardTest, ANullBoardHasNoRoute) {
    KTAStar* search = KTAStar::create();
    EXPECT_TRUE(search->getPath(tp::Vec2(4, 4), static_cast<const GridObjectArray*>(nullptr))->empty());
}

}  // namespace

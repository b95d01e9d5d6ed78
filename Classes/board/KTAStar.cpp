// KTAStar: the search itself, its neighbour rule and the snapshot of a board.
#include "Classes/board/KTAStar.h"

#include <cstdlib>

#include "Classes/board/GridObjectArray.h"
#include "Classes/board/KTPoint.h"
#include "Classes/board/KTWayPoints.h"
#include "engine/base/Log.h"

// A missing board or cell yields the default Cell, whose flags are all false, so the search treats
// it as a hole and needs no separate null case.
KTAStar::Cell KTAStar::Cells::cellOf(const GridObjectArray* board, int row, int column) {
    Cell c;
    const GridObject* cell = board ? board->cellAt(row, column) : nullptr;
    if (!cell) return c;
    c.canDropDown = cell->canDropDown();
    c.canCreate = cell->canCreateDropDownObject();
    c.canMove = cell->canMove();
    c.isEmpty = cell->isGridEmpty();
    c.gridType = cell->gridType;
    c.passThroughBegin = cell->passThroughBegin;
    return c;
}

KTAStar::Cells KTAStar::Cells::fromBoard(const GridObjectArray* board) {
    Cells out;
    for (int row = 0; row < kGridSize; ++row) {
        for (int column = 0; column < kGridSize; ++column) out.cells[row][column] = cellOf(board, row, column);
    }
    return out;
}

KTAStar* KTAStar::create() {
    auto* search = new KTAStar;
    return tp::createWith(search, true);
}

// Each list starts with the one reference that new gives it, which the destructor gives back.
KTAStar::KTAStar() : path_(new KTWayPoints), open_(new KTWayPoints), closed_(new KTWayPoints) {}

KTAStar::~KTAStar() {
    path_->release();
    open_->release();
    closed_->release();
}

KTWayPoints* KTAStar::getPath(const tp::Vec2& start, const GridObjectArray* board) {
    // The board does not change during a search, so reading a cell late reads what a snapshot would hold.
    board_ = board;
    // Clearing the marks makes each cell be fetched afresh, so nothing cached from an earlier
    // board or table is used.
    readLow_ = readHigh_ = 0;
    KTWayPoints* path = search(start);
    board_ = nullptr;
    return path;
}

// With board_ null, cellAt reads the copied table as it stands and never overwrites it.
KTWayPoints* KTAStar::getPath(const tp::Vec2& start, const Cells& cells) {
    board_ = nullptr;
    cells_ = cells;
    return search(start);
}

const KTAStar::Cell* KTAStar::cellAt(int row, int column) const {
    if (!isInsideGrid(row, column)) return nullptr;
    Cell* cell = &cells_.cells[row][column];
    if (board_) {
        const int index = cellIndex(row, column);
        // The 81 cells do not fit in one 64-bit word. Index 70, for example, is bit 6 of
        // readHigh_.
        uint64_t& word = index < 64 ? readLow_ : readHigh_;
        const uint64_t bit = uint64_t{1} << (index % 64);
        if (!(word & bit)) {
            *cell = Cells::cellOf(board_, row, column);
            word |= bit;
        }
    }
    return cell;
}

// Takes the front node of the open list, closes it, finds its neighbours, and either stops at a
// create point or queues them. An exhausted open list leaves the path empty. The result is path_
// itself, so a caller must finish with it before searching again.
KTWayPoints* KTAStar::search(const tp::Vec2& start) {
    path_->clear();
    open_->clear();
    closed_->clear();
    start_ = start;
    // Written as a negated range test so that a NaN coordinate is rejected too.
    if (!(start.x >= 0 && start.x < kGridSize && start.y >= 0 && start.y < kGridSize)) {
        tp::logError("KTAStar: start (%g, %g) lies outside the 9x9 grid; no path", start.x, start.y);
        return path_;
    }
    open_->addPoint(KTPoint::create(start));
    preferredColumn_ = static_cast<uint8_t>(start.y);

    KTWayPoints* neighbours = new KTWayPoints;
    while (!open_->empty()) {
        KTPoint* node = open_->first();
        // Closed before it leaves the open list, so one of the lists holds the node throughout.
        closed_->addPoint(node);
        open_->removePointAt(0);
        neighbours->clear();
        // This also moves the preferred column, and it runs before the goal test, so even the
        // final node can change it.
        nearbyWalkablePointsForPosition(neighbours, node);
        // The goal is tested on leaving the open list, so a start on a create point is its own path.
        const Cell* cell = cellAt(node->row(), node->column());
        if (cell && cell->canCreate) {
            buildPathFrom(node);
            break;
        }
        queueNeighbours(neighbours);
    }
    neighbours->release();
    straightenExit();
    return path_;
}

void KTAStar::queueNeighbours(KTWayPoints* neighbours) {
    for (std::size_t i = 0; i < neighbours->count(); ++i) {
        KTPoint* neighbour = neighbours->getPointAt(i);
        if (closed_->isPointExist(neighbour)) continue;
        if (KTPoint* stored = open_->isPointExist(neighbour)) {
            // G is always 0 here, so this only moves the stored node to the
            // front of its group of equal F; the rule is kept for that order.
            stored->retain();
            // The retain above keeps the node alive while it is off the list. It comes off before
            // its score may change, then goes back in at the place its F calls for.
            open_->removePoint(stored);
            if (neighbour->getGScore() < stored->getGScore()) {
                stored->setGScore(neighbour->getGScore());
                stored->setParent(neighbour->getParent());
            }
            open_->addPointBySort(stored, true);
            stored->release();
        } else {
            open_->addPointBySort(neighbour, true);
        }
    }
}

// Follows the parent links back from the goal and puts each node in front, so goal C with parents
// B and A grows as C, then B C, then A B C.
void KTAStar::buildPathFrom(KTPoint* goal) {
    path_->addPoint(goal);
    for (KTPoint* parent = goal->getParent(); parent; parent = parent->getParent()) {
        path_->insertPoint(parent, 0);
        closed_->removePoint(parent);
    }
}

// A piece that would slide in diagonally from a neighbouring create point
// enters straight above the cell it falls into when that cell is one too.
void KTAStar::straightenExit() {
    const std::size_t n = path_->count();
    // A path of one or two nodes is left alone, so a diagonal step straight from the start to a
    // create point stays diagonal.
    if (n <= 2) return;
    KTPoint* last = path_->getPointAt(n - 1);
    KTPoint* before = path_->getPointAt(n - 2);
    if (last->column() == before->column()) return;
    const Cell* above = cellAt(last->row(), before->column());
    if (!above || !above->canCreate) return;
    // If the path ends (1,4), (0,5) and (0,4) is also a create point, the last node becomes (0,4).
    // It is linked to the same parent to keep the chain whole.
    KTPoint* replacement = KTPoint::create(tp::Vec2(last->getPoint().x, before->getPoint().y));
    replacement->setParent(before);
    replacement->setHScore(last->getHScore());
    path_->replacePointAt(n - 1, replacement);
}

// A pass-through entrance is refused because its pieces leave through the exit, not into the cell
// below. Positions outside the grid fail as well, so callers may pass column -1.
bool KTAStar::isPassableCandidate(int row, int column) const {
    const Cell* cell = cellAt(row, column);
    return cell && cell->canDropDown && !(cell->gridType & GRID_PASS_BEGIN);
}

void KTAStar::addNeighbour(KTWayPoints* out, KTPoint* from, int row, int column) {
    KTPoint* node = KTPoint::create(tp::Vec2(static_cast<float>(row), static_cast<float>(column)));
    if (closed_->isPointExist(node)) return;
    // H depends on the preferred column at this moment, so it must be set before the call. With
    // preferred column 4, cell (3,5) scores 1 + 3 = 4 and cell (3,4) scores 3.
    node->setHScore(static_cast<float>(std::abs(preferredColumn_ - column) + row));
    node->setGScore(0);
    node->setParent(from);
    out->addPoint(node);
}

void KTAStar::nearbyWalkablePointsForPosition(KTWayPoints* out, KTPoint* node) {
    if (!out || !node) return;
    const int row = node->row();
    const int column = node->column();
    const Cell* here = cellAt(row, column);
    if (here && (here->gridType & GRID_PASS_END)) {
        const int entranceRow = static_cast<uint8_t>(here->passThroughBegin.x);
        const int entranceColumn = static_cast<uint8_t>(here->passThroughBegin.y);
        const Cell* entrance = cellAt(entranceRow, entranceColumn);
        // Only a passable entrance leads on; a blocked one leaves the exit to climb as any cell.
        if (entrance && (entrance->canMove || entrance->isEmpty)) {
            // The jump leaves the preferred column as it was, so the entrance is scored by its
            // distance from the old one.
            addNeighbour(out, node, entranceRow, entranceColumn);
            return;
        }
    }
    // Straight up comes first, so the preferred column moves sideways only when the climb is
    // blocked.
    const int candidates[3] = {column, column - 1, column + 1};
    bool anyValid = false;
    for (int candidate : candidates) {
        if (!isPassableCandidate(row - 1, candidate)) continue;
        // The first passable candidate sets the column before any is scored. From column 4 with
        // the cell above blocked and both diagonals open, it becomes 3, so column 3 adds 0 to H
        // and column 5 adds 2.
        if (!anyValid) preferredColumn_ = static_cast<uint8_t>(candidate);
        anyValid = true;
        addNeighbour(out, node, row - 1, candidate);
    }
}

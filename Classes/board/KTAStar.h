// KTAStar: the route of a sliding piece, searched from an empty cell up to a
// create point.
//
// Every step climbs one row (straight up, up-left or up-right) or jumps from a
// pass-through exit to its entrance. It is a best-first search on F = H, where
// H is the rows left to the top plus the distance from a preferred column that
// follows the last straight climb; ties go to the newest node. The search reads
// the board through Cells, a plain 9 x 9 snapshot of the cell tests it needs,
// so it can run on a board or on a table a test writes. On a board each cell
// is read when the search first asks for it: a search visits a few cells of a
// column, and a refill pass runs one per empty cell.
#pragma once

#include <cstdint>

#include "Classes/board/BoardTypes.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

class GridObjectArray;
class KTPoint;
class KTWayPoints;

class KTAStar : public tp::Ref {
public:
    // What the search asks of one cell, as the board's cell tests answer it.
    struct Cell {
        bool canDropDown = false;  // part of the board, no lock, cream or chocolate
        bool canCreate = false;    // a create point with no lock, cream or chocolate
        bool canMove = false;      // holds a piece that may move
        bool isEmpty = false;      // part of the board, no cream, chocolate or piece
        uint32_t gridType = 0;     // GRID_* bits
        tp::Vec2 passThroughBegin;  // on an exit: x = entrance row, y = entrance column
    };
    struct Cells {
        Cell cells[kGridSize][kGridSize];
        // Null outside the 9 x 9 grid.
        const Cell* at(int row, int column) const { return isInsideGrid(row, column) ? &cells[row][column] : nullptr; }
        Cell* at(int row, int column) { return isInsideGrid(row, column) ? &cells[row][column] : nullptr; }
        // A snapshot of the board's cells now; a null board gives all holes.
        static Cells fromBoard(const GridObjectArray* board);
        // One cell of the board now; a hole outside the grid or with no cell.
        static Cell cellOf(const GridObjectArray* board, int row, int column);
    };

    static KTAStar* create();
    KTAStar();
    ~KTAStar() override;

    // The path from `start` (x = row, y = column) to the nearest create point
    // by the order above: element 0 is the start, the last the create point,
    // each node's parent the element before it. Empty when no create point can
    // be reached. The list belongs to the search and is reused by the next call.
    KTWayPoints* getPath(const tp::Vec2& start, const GridObjectArray* board);
    KTWayPoints* getPath(const tp::Vec2& start, const Cells& cells);

    // Appends to `out` the nodes a piece could come from into `node`'s cell
    // (moves the preferred column as a side effect). Outside a search it reads
    // the table of the last table search.
    void nearbyWalkablePointsForPosition(KTWayPoints* out, KTPoint* node);

    int getPreferredColumn() const { return preferredColumn_; }

private:
    // The cell the search reads: from the table, or from the board on first use.
    const Cell* cellAt(int row, int column) const;
    KTWayPoints* search(const tp::Vec2& start);
    bool isPassableCandidate(int row, int column) const;
    void addNeighbour(KTWayPoints* out, KTPoint* from, int row, int column);
    void buildPathFrom(KTPoint* goal);
    void straightenExit();
    // Puts the neighbours of the node just closed on the open list.
    void queueNeighbours(KTWayPoints* neighbours);

    tp::Vec2 start_;
    uint8_t preferredColumn_ = 0;
    KTWayPoints* path_ = nullptr;    // owned
    KTWayPoints* open_ = nullptr;    // owned, sorted by F
    KTWayPoints* closed_ = nullptr;  // owned
    mutable Cells cells_;
    mutable uint64_t readLow_ = 0, readHigh_ = 0;  // cells_ read from board_ so far, by cell index
    const GridObjectArray* board_ = nullptr;  // not owned; the board of the search under way, null for a table
};

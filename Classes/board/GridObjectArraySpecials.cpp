// GridObjectArray: special pieces and hints. What a turn calls when a special
// fires, combines or recolours, and the idle hint.
#include <algorithm>

#include "Classes/board/GridObjectArray.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

// --- special pieces --------------------------------------------------------------

bool GridObjectArray::hasCombin() { return false; }

bool GridObjectArray::objectCombinCheck() {
    isCombin = false;
    return false;
}

void GridObjectArray::objectSpecialEffect(int, int) {}

void GridObjectArray::crushSpecialObject() {
    if (specialObjects->empty()) return;
    // Each queued cell fires once; what it fired may queue more, which the match check fires next.
    std::vector<GridPoint*> queued(specialObjects->points());
    // The copy holds bare pointers. Without its own reference a point could be destroyed by the
    // clear below; each one is released after it has fired.
    for (GridPoint* point : queued) point->retain();
    specialObjects->clear();
    for (GridPoint* point : queued) {
        objectSpecialEffect(point->row, point->column);
        point->release();
    }
    // Reached only if something was queued; an empty queue leaves the combo as it was.
    combo = 1;
}

void GridObjectArray::crushSquare(int, int, int, bool) {}

void GridObjectArray::crushOneColor(int, GridPoint*) {}

int GridObjectArray::getColorObjectCount(int color) const {
    int count = 0;
    for (int row = minRow; row <= maxRow; ++row) {
        for (int column = minCol; column <= maxCol; ++column) {
            const GridObject* cell = grid[row][column];
            // Codes up to 10 either side count as the same colour: for 200 that is 190 to 210.
            // Codes above kLastColoredCode never count.
            if (cell->objectImage && cell->color <= kLastColoredCode && std::abs(cell->color - color) <= 10) ++count;
        }
    }
    return count;
}

// Replaces the piece in place. A cell off the board or without a picture is left untouched.
void GridObjectArray::objectChangeColor(int row, int column, int code, bool timePiece) {
    GridObject* cell = cellAt(row, column);
    if (!cell || !cell->objectImage) return;
    cell->objectImage->removeFromParent();
    // Cleared at once so that the cell does not keep a pointer to the removed picture while the
    // new one is made.
    cell->objectImage = nullptr;
    cell->color = code;
    cell->needFill = false;
    cell->moved = true;
    objectCreateImage(cell, timePiece, false);
    cell->objectImage->setPosition(cell->tilePosition());
}


// --- hints --------------------------------------------------------------------------------

void GridObjectArray::showHint() {}

void GridObjectArray::stopHint() {
    // Reset on every call, even with no hint showing, so a touch or swap restarts the full wait
    // before the next hint.
    idleTime = 0;
    if (hintIndex != 0) return;
    for (signed char index : possibleCrush) {
        if (index < 0) continue;
        // Cells are numbered row * 9 + column: 31 is row 3, column 4. Negative entries are skipped
        // as unused.
        tp::Sprite* picture = grid[index / 9][index % 9]->objectImage;
        if (!picture) continue;
        picture->stopActionByTag(888);
        // Stopping an action leaves the scale wherever it was, so it is put back by hand.
        picture->setScale(1.0f);
    }
}


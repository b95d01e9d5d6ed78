// GridObjectArray: the search for one possible move and the reshuffle that
// recolours a board until it has one.
#include "Classes/board/GridObjectArray.h"

#include "engine/base/Log.h"

bool GridObjectArray::canCrushInOneStep() {
    possibleCrushCount = 0;
    possibleCrush[0] = possibleCrush[1] = possibleCrush[2] = kNoCell;
    auto same = [this](int r, int c, int r2, int c2) { return isSameColor(r, c, r2, c2); };
    auto movable = [this](int r, int c) {
        return canMoveAt(static_cast<signed char>(r), static_cast<signed char>(c));
    };
    for (int r = 0; r < kGridSize; ++r) {
        for (int c = 0; c < kGridSize; ++c) {
            if (!grid[r][c]->objectImage) continue;
            if (same(r, c, r, c + 1)) checkPossibleCrushRow(r, c);
            if (same(r, c, r + 1, c)) checkPossibleCrushCol(r, c);
            // A gap between two same pieces, filled from above or below (in a row) or from the side (in a column).
            if (same(r, c, r, c + 2) && movable(r, c + 1)) {
                if (same(r, c, r - 1, c + 1) && movable(r - 1, c + 1))
                    addPossibleCrush(cellIndex(r, c), cellIndex(r, c + 2), cellIndex(r - 1, c + 1));
                if (same(r, c, r + 1, c + 1) && movable(r + 1, c + 1))
                    addPossibleCrush(cellIndex(r, c), cellIndex(r, c + 2), cellIndex(r + 1, c + 1));
            }
            if (same(r, c, r + 2, c) && movable(r + 1, c)) {
                if (same(r, c, r + 1, c - 1) && movable(r + 1, c - 1))
                    addPossibleCrush(cellIndex(r, c), cellIndex(r + 2, c), cellIndex(r + 1, c - 1));
                if (same(r, c, r + 1, c + 1) && movable(r + 1, c + 1))
                    addPossibleCrush(cellIndex(r, c), cellIndex(r + 2, c), cellIndex(r + 1, c + 1));
            }
        }
    }
    return possibleCrushCount >= 1;
}

void GridObjectArray::checkPossibleCrushRow(int r, int c) {
    auto candidate = [&](int r2, int c2) {
        if (isSameColor(r, c, r2, c2) && canMoveAt(static_cast<signed char>(r2), static_cast<signed char>(c2)))
            addPossibleCrush(cellIndex(r, c), cellIndex(r, c + 1), cellIndex(r2, c2));
    };
    if (canMoveAt(static_cast<signed char>(r), static_cast<signed char>(c - 1))) {
        candidate(r - 1, c - 1);
        candidate(r, c - 2);
        candidate(r + 1, c - 1);
    }
    if (canMoveAt(static_cast<signed char>(r), static_cast<signed char>(c + 2))) {
        candidate(r + 1, c + 2);
        candidate(r - 1, c + 2);
        candidate(r, c + 3);
    }
}

void GridObjectArray::checkPossibleCrushCol(int r, int c) {
    auto candidate = [&](int r2, int c2) {
        if (isSameColor(r, c, r2, c2) && canMoveAt(static_cast<signed char>(r2), static_cast<signed char>(c2)))
            addPossibleCrush(cellIndex(r, c), cellIndex(r + 1, c), cellIndex(r2, c2));
    };
    if (canMoveAt(static_cast<signed char>(r - 1), static_cast<signed char>(c))) {
        candidate(r - 1, c - 1);
        candidate(r - 1, c + 1);
        candidate(r - 2, c);
    }
    if (canMoveAt(static_cast<signed char>(r + 2), static_cast<signed char>(c))) {
        candidate(r + 3, c);
        candidate(r + 2, c - 1);
        candidate(r + 2, c + 1);
    }
}

void GridObjectArray::addPossibleCrush(signed char first, signed char second, signed char third) {
    if (possibleCrushCount > 0) return;
    possibleCrush[0] = first;
    possibleCrush[1] = second;
    possibleCrush[2] = third;
    possibleCrushCount = 1;
}

bool GridObjectArray::resetAllGrid() {
    auto recolourAll = [this] {
        for (int r = 0; r < kGridSize; ++r) {
            for (int c = 0; c < kGridSize; ++c) initGrid(r, c);
        }
    };
    for (int attempt = 0; attempt < kReshuffleTries; ++attempt) {
        recolourAll();
        if (canCrushInOneStep()) {
            chocolateHit = true;  // a reshuffle is not a turn: chocolate must not spread after it
            // Recolouring avoids lines only with the pieces above and to the left, so a
            // locked piece below or to the right may close one; the check crushes it.
            // Its cascade keeps the board busy until the check that ends it.
            if (checkCrush()) crushRunning = true;
            return true;
        }
    }
    recolourAll();
    return false;
}

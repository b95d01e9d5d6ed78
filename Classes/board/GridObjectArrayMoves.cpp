// GridObjectArray: the search for one possible move and the reshuffle that
// recolours a board until it has one, making one on purpose when its random
// rounds find none.
#include "Classes/board/GridObjectArray.h"

#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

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
    auto foundMove = [this] {
        chocolateHit = true;  // a reshuffle is not a turn: chocolate must not spread after it
        // Recolouring avoids lines only with the pieces above and to the left, so a
        // locked piece below or to the right may close one; the check crushes it.
        // Its cascade keeps the board busy until the check that ends it.
        if (checkCrush()) crushRunning = true;
        return true;
    };
    for (int attempt = 0; attempt < kReshuffleTries; ++attempt) {
        recolourAll();
        if (canCrushInOneStep()) return foundMove();
    }
    recolourAll();
    if (canCrushInOneStep()) return foundMove();
    // A player must never be left without a move: make one on purpose.
    if (forcePossibleMove()) {
        tp::log("GridObjectArray: no reshuffle gave a move in %d rounds; one was made", kReshuffleTries + 1);
        return foundMove();
    }
    tp::logError("GridObjectArray: the layout allows no move at all");
    return false;
}

bool GridObjectArray::makesLineAt(int row, int column) const {
    return getSameColorCount(row, column, DIRECTION_LEFT) + getSameColorCount(row, column, DIRECTION_RIGHT) >= 2 ||
           getSameColorCount(row, column, DIRECTION_UP) + getSameColorCount(row, column, DIRECTION_DOWN) >= 2;
}

bool GridObjectArray::tryForcedMove(GridObject* a, GridObject* b, GridObject* gap, GridObject* moved, int gapRow,
                                    int gapColumn, int movedRow, int movedColumn) {
    auto recolourable = [](const GridObject* cell) {
        return cell->objectImage && !cell->hasBlockThings() && cell->color >= 1 && cell->color <= kLastColoredCode;
    };
    if (!recolourable(a) || !recolourable(b) || !recolourable(moved)) return false;
    if (!canMoveAt(static_cast<signed char>(gapRow), static_cast<signed char>(gapColumn)) ||
        !canMoveAt(static_cast<signed char>(movedRow), static_cast<signed char>(movedColumn)))
        return false;
    GridObject* const cells[3] = {a, b, moved};
    const int saved[3] = {a->color, b->color, moved->color};
    const int first = static_cast<int>(random_.next() % static_cast<long>(canUsedColorCount));
    for (int i = 0; i < canUsedColorCount; ++i) {
        const int colour = canUsedColor[(first + i) % canUsedColorCount];
        // The gap's own piece must not be of that colour, or the line would stand already.
        if (gap->color >= 1 && gap->color <= kLastColoredCode && gap->color / 100 == colour / 100) continue;
        for (GridObject* cell : cells) cell->color = colour + cell->color % 100 - 1;
        bool line = false;
        for (int r = 0; r < kGridSize && !line; ++r)
            for (int c = 0; c < kGridSize && !line; ++c) line = grid[r][c]->objectImage && makesLineAt(r, c);
        if (!line && canCrushInOneStep()) {
            for (GridObject* cell : cells) {
                if (cell->objectImage->getParent()) cell->objectImage->removeFromParent();
                cell->objectImage = nullptr;
                objectCreateImage(cell, false, false);
                cell->objectImage->setPosition(cell->tilePosition());
                cell->moved = true;
            }
            return true;
        }
        for (int k = 0; k < 3; ++k) cells[k]->color = saved[k];
    }
    return false;
}

bool GridObjectArray::forcePossibleMove() {
    if (canUsedColorCount < 1) return false;
    // From a random cell on, so the move made is not always in the same corner.
    const int start = static_cast<int>(random_.next() % (kGridSize * kGridSize));
    for (int k = 0; k < kGridSize * kGridSize; ++k) {
        const int r = (start + k) / kGridSize % kGridSize, c = (start + k) % kGridSize;
        for (const auto& [dr, dc] : {std::pair<int, int>{0, 1}, std::pair<int, int>{1, 0}}) {
            // A line of three from (r, c); one of its cells is the gap a neighbour swaps into.
            const int lineRow[3] = {r, r + dr, r + 2 * dr}, lineColumn[3] = {c, c + dc, c + 2 * dc};
            if (!isInsideGrid(lineRow[2], lineColumn[2])) continue;
            for (int g = 0; g < 3; ++g) {
                const int gr = lineRow[g], gc = lineColumn[g];
                // Neighbours of the gap off the line: across it, and along it past an end.
                std::vector<std::pair<int, int>> movers = {{gr + dc, gc + dr}, {gr - dc, gc - dr}};
                if (g == 0) movers.emplace_back(gr - dr, gc - dc);
                if (g == 2) movers.emplace_back(gr + dr, gc + dc);
                for (const auto& [mr, mc] : movers) {
                    if (!isInsideGrid(mr, mc)) continue;
                    GridObject* a = grid[lineRow[(g + 1) % 3]][lineColumn[(g + 1) % 3]];
                    GridObject* b = grid[lineRow[(g + 2) % 3]][lineColumn[(g + 2) % 3]];
                    if (tryForcedMove(a, b, grid[gr][gc], grid[mr][mc], gr, gc, mr, mc)) return true;
                }
            }
        }
    }
    return false;
}

// GridObjectArray: colour comparisons and line counts used by generation,
// the move search and the match rules.
#include "Classes/board/GridObjectArray.h"

// Only the colour codes are compared, so a cell whose picture is not made yet still counts. A
// position off the board answers false, which lets callers probe neighbours past the edge.
bool GridObjectArray::isSameColorWithoutImage(int row1, int column1, int row2, int column2) const {
    if (!isInsideGrid(row1, column1) || !isInsideGrid(row2, column2)) return false;
    return sameColorCodes(grid[row1][column1]->color, grid[row2][column2]->color);
}

// The starting cell is not counted: from the end of a run of three the result is 2. Each step is
// compared with the starting cell, not with the previous one.
int GridObjectArray::getSameColorCount(int row, int column, int direction) const {
    int dr = 0, dc = 0;
    switch (direction) {
        case DIRECTION_LEFT: dc = -1; break;
        case DIRECTION_RIGHT: dc = 1; break;
        case DIRECTION_UP: dr = -1; break;
        case DIRECTION_DOWN: dr = 1; break;
        default: return 0;
    }
    int count = 0;
    for (int r = row + dr, c = column + dc; isSameColor(row, column, r, c); r += dr, c += dc) ++count;
    return count;
}

int GridObjectArray::getSameColorCountArround(int row, int column) const {
    return isSameColor(row, column, row - 1, column) + isSameColor(row, column, row + 1, column) +
           isSameColor(row, column, row, column - 1) + isSameColor(row, column, row, column + 1);
}

// Looks two cells up and two cells left, which is enough when cells are filled in reading order.
bool GridObjectArray::hasSameLineColor(int row, int column) const {
    auto same = [&](int r, int c) { return isSameColorWithoutImage(row, column, r, c); };
    if (row > 1 && same(row - 1, column) && same(row - 2, column)) return true;
    if (column > 1 && same(row, column - 1) && same(row, column - 2)) return true;
    // Gourd levels place pieces in any order, so lines through later cells count too.
    if (targetMode != TARGET_GOURDS) return false;
    // The cell can be the middle or the top of a vertical line. Row 0 needs no guard, as the
    // lookup above it answers false.
    if (row <= 7) {
        if (same(row - 1, column) && same(row + 1, column)) return true;
        if (row != 7 && same(row + 1, column) && same(row + 2, column)) return true;
    }
    if (column <= 7) {
        if (same(row, column - 1) && same(row, column + 1)) return true;
        if (column != 7 && same(row, column + 1) && same(row, column + 2)) return true;
    }
    return false;
}

/*
 * Answers questions about tutorial boards from two constant tables, scanned from the front and
 * keyed by group, row and column. One table gives the piece code fixed on a cell, the other the
 * colours a cell must not get. Both are read-only and the functions keep no state, so they can be
 * called in any order. The seeds are keyed by level number instead of group.
 */
#include "Classes/board/TutorialBoard.h"

#include "Classes/board/BoardTypes.h"

namespace {

// One row shape serves both tables: in the first, code is the piece to place; in the second, it is
// the colour to refuse.
struct CellCode {
    int group, row, column, code;
};

// Each cell appears once per group here, because presetAt returns the first match and would never
// reach a second entry.
const CellCode kPresets[] = {
    {1, 2, 7, COLOR_PURPLE}, {1, 2, 8, COLOR_PURPLE}, {1, 3, 6, COLOR_PURPLE}, {1, 3, 7, COLOR_PURPLE},
    {1, 4, 7, COLOR_PURPLE}, {1, 4, 8, COLOR_PURPLE}, {1, 3, 8, COLOR_YELLOW}, {1, 4, 3, COLOR_YELLOW},
    {1, 4, 5, COLOR_YELLOW}, {1, 3, 5, COLOR_ORANGE}, {1, 4, 4, COLOR_ORANGE}, {1, 4, 6, COLOR_ORANGE},
    {1, 4, 2, COLOR_GREEN},  {1, 5, 3, COLOR_GREEN},  {1, 6, 3, COLOR_GREEN},
    {2, 1, 6, COLOR_PURPLE}, {2, 2, 5, COLOR_PURPLE}, {2, 3, 6, COLOR_PURPLE}, {2, 4, 6, COLOR_PURPLE},
    {2, 5, 5, COLOR_PURPLE}, {2, 5, 7, COLOR_PURPLE},
    {3, 3, 5, COLOR_ORANGE}, {3, 4, 3, COLOR_ORANGE}, {3, 4, 4, COLOR_ORANGE}, {3, 4, 6, COLOR_ORANGE},
    {3, 5, 5, COLOR_ORANGE}, {3, 6, 4, COLOR_ORANGE}, {3, 6, 6, COLOR_ORANGE},
    {4, 4, 3, COLOR_ORANGE + 3}, {4, 5, 3, COLOR_PURPLE + 2},
    {5, 3, 5, COLOR_RED}, {5, 4, 3, COLOR_RED}, {5, 4, 4, COLOR_RED}, {5, 4, 6, COLOR_RED}, {5, 4, 7, COLOR_RED},
};

// A cell may appear several times in one group with different colours: group 1 refuses both yellow
// and orange at (4, 7). Entries hold plain colour codes only.
const CellCode kForbidden[] = {
    {1, 2, 7, COLOR_YELLOW}, {1, 4, 7, COLOR_YELLOW}, {1, 5, 8, COLOR_YELLOW},
    {1, 2, 4, COLOR_ORANGE}, {1, 2, 6, COLOR_ORANGE}, {1, 3, 3, COLOR_ORANGE}, {1, 4, 3, COLOR_ORANGE},
    {1, 4, 7, COLOR_ORANGE}, {1, 5, 4, COLOR_ORANGE}, {1, 5, 6, COLOR_ORANGE},
    {1, 3, 1, COLOR_GREEN},  {1, 3, 3, COLOR_GREEN},  {1, 5, 1, COLOR_GREEN},
    {2, 0, 6, COLOR_PURPLE}, {2, 1, 4, COLOR_PURPLE}, {2, 2, 3, COLOR_PURPLE}, {2, 2, 6, COLOR_PURPLE},
    {2, 2, 7, COLOR_PURPLE}, {2, 3, 4, COLOR_PURPLE}, {2, 3, 5, COLOR_PURPLE}, {2, 3, 7, COLOR_PURPLE},
    {2, 4, 4, COLOR_PURPLE}, {2, 4, 5, COLOR_PURPLE}, {2, 5, 4, COLOR_PURPLE}, {2, 5, 8, COLOR_PURPLE},
    {2, 6, 5, COLOR_PURPLE}, {2, 6, 7, COLOR_PURPLE},
    {3, 2, 5, COLOR_ORANGE}, {3, 2, 6, COLOR_ORANGE}, {3, 3, 4, COLOR_ORANGE}, {3, 3, 7, COLOR_ORANGE},
    {3, 4, 2, COLOR_ORANGE}, {3, 4, 7, COLOR_ORANGE}, {3, 5, 4, COLOR_ORANGE}, {3, 5, 6, COLOR_ORANGE},
    {3, 5, 7, COLOR_ORANGE}, {3, 6, 3, COLOR_ORANGE}, {3, 6, 5, COLOR_ORANGE}, {3, 6, 6, COLOR_ORANGE},
    {3, 6, 7, COLOR_ORANGE},
    {4, 5, 2, COLOR_PURPLE}, {4, 5, 4, COLOR_PURPLE}, {4, 6, 3, COLOR_PURPLE},
    {4, 3, 3, COLOR_YELLOW}, {4, 4, 2, COLOR_YELLOW}, {4, 4, 4, COLOR_YELLOW},
    {5, 2, 4, COLOR_RED}, {5, 2, 6, COLOR_RED}, {5, 3, 4, COLOR_RED}, {5, 3, 6, COLOR_RED}, {5, 4, 2, COLOR_RED},
    {5, 4, 8, COLOR_RED}, {5, 5, 4, COLOR_RED}, {5, 5, 5, COLOR_RED}, {5, 5, 6, COLOR_RED},
};

}  // namespace

int TutorialBoard::presetAt(int group, int row, int column) {
    for (const CellCode& entry : kPresets) {
        if (entry.group == group && entry.row == row && entry.column == column) return entry.code;
    }
    // 0 stands for no fixed piece, so an entry's code must not be 0.
    return 0;
}

bool TutorialBoard::forbids(int group, int row, int column, int color) {
    for (const CellCode& entry : kForbidden) {
        // The colour is part of the match, so the scan goes on past an entry for the same cell
        // with another colour.
        if (entry.group == group && entry.row == row && entry.column == column && entry.code == color) return true;
    }
    return false;
}

// Takes a level, not a group; 0 tells the caller that no seed is fixed.
long TutorialBoard::seedForLevel(int level) {
    if (level == 1) return 3249;
    if (level == 2) return 32232;
    return 0;
}

// The shared vocabulary of the board: piece codes, directions, match shapes,
// owed blasts and the grid-type bits a level file sets on a cell.
#pragma once

#include <cstdint>

// A piece code: 100 x colour index + kind for the six colours, then a few
// pieces that have no colour. COLOR_NONE marks a cell that never held a piece;
// every colour comparison rejects it.
enum COLORS : int {
    COLOR_NONE = 0,
    COLOR_PURPLE = 1,
    COLOR_GREEN = 101,
    COLOR_ORANGE = 201,
    COLOR_BLUE = 301,
    COLOR_RED = 401,
    COLOR_YELLOW = 501,
    COLOR_BOMB = 999,
    COLOR_PEACH = 1997,
    COLOR_XIANDAN = 1998,
    COLOR_INGREDIENT3 = 1999,
    COLOR_LICORICE = 3998,
};

// code % 100 of a coloured piece.
enum PIECE_KIND : int {
    KIND_NORMAL = 1,
    KIND_ROW_STRIPE = 2,
    KIND_COL_STRIPE = 3,
    KIND_WRAPPER = 4,
    KIND_GOURD = 5,
};

constexpr int kColorCount = 6;
// The largest code that still has a colour; bombs, ingredients and licorice lie above.
constexpr int kLastColoredCode = 998;

// Rows grow downwards: up is row - 1.
enum DIRECTION : int {
    DIRECTION_LEFT = 1,
    DIRECTION_RIGHT = 2,
    DIRECTION_UP = 3,
    DIRECTION_DOWN = 4,
};

// Compared by value: the higher shape wins when a match check chooses.
enum CRUSHTYPE : int {
    CRUSH_NONE = 0,
    CRUSH_LINE3 = 1,
    CRUSH_LINE4 = 2,
    CRUSH_CROSS = 4,
    CRUSH_CROSS_PLUS = 5,
    CRUSH_CROSS4 = 6,
    CRUSH_LINE5 = 7,
};

// The goal of a level ("targetMode" in its file). The board keeps it as a
// plain int, as read; these name its values.
enum TARGET_MODE : int {
    TARGET_SCORE = 0,        // reach score target 1 within the moves or the seconds
    TARGET_JELLY = 1,        // clear every jelly
    TARGET_INGREDIENTS = 2,  // bring the ingredients down to the exits
    TARGET_GOURDS = 3,       // collect the gourds
};

enum WRAPER_BOMB_TYPE : int {
    BOMB_NONE = 0,
    BOMB_WRAPPER = 1,  // 3 x 3
    BOMB_DOUBLE = 2,   // 5 x 5, two wrapped pieces swapped together
    BOMB_COLOR = 3,    // a colour clear still owed by a colour bomb
};

// Bits of GridObject::gridType, each set by one kind of level object.
enum GRID_TYPE : uint32_t {
    GRID_CANDY = 0x1,
    GRID_GRID = 0x2,
    GRID_JELLY1 = 0x4,
    GRID_JELLY2 = 0x8,
    GRID_CREATE_POINT = 0x10,
    GRID_CREAM = 0x20,
    GRID_IRON_NET = 0x40,
    GRID_CHOCOLATE = 0x80,
    GRID_END_POINT = 0x100,
    GRID_PASS_BEGIN = 0x200,
    GRID_PASS_END = 0x400,
    GRID_CALABASH = 0x800,
    GRID_CLOUD_BEGIN = 0x1000,
    GRID_CLOUD_END = 0x2000,
    GRID_LICORICE = 0x4000,
    GRID_PEPPER = 0x8000,
};

// The board is at most 9 x 9; a cell index is row * 9 + column, -1 for none.
constexpr int kGridSize = 9;
constexpr signed char kNoCell = -1;
inline signed char cellIndex(int row, int column) { return static_cast<signed char>(row * kGridSize + column); }
// The row and the column of a cell index.
inline int cellRow(int index) { return index / kGridSize; }
inline int cellColumn(int index) { return index % kGridSize; }
inline bool isInsideGrid(int row, int column) {
    return row >= 0 && row < kGridSize && column >= 0 && column < kGridSize;
}
// Codes of one colour lie within 10 of each other (kinds 1 to 5); colourless codes never match.
inline bool sameColorCodes(int a, int b) {
    if (a == COLOR_NONE || b == COLOR_NONE) return false;
    if (a > kLastColoredCode || b > kLastColoredCode) return false;
    return a - b <= 10 && b - a <= 10;
}

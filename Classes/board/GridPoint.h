// GridPoint: a reference-counted (row, column) pair; arrays of them carry
// cell lists between board operations.
#pragma once

#include <cstdint>

#include "engine/base/Ref.h"

class GridPoint : public tp::Ref {
public:
    // Autoreleased: a point no list retains is freed at the end of the frame.
    static GridPoint* creat(uint8_t row, uint8_t column);

    uint8_t row = 0;
    uint8_t column = 0;

private:
    GridPoint() = default;
};

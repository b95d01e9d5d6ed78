/*
 * Fills a new point and hands it out autoreleased.
 */
#include "Classes/board/GridPoint.h"

GridPoint* GridPoint::creat(uint8_t row, uint8_t column) {
    auto* point = new GridPoint;
    point->row = row;
    point->column = column;
    return tp::createWith(point, true);
}

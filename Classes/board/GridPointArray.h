// GridPointArray: an owning list of GridPoint (retains what it holds).
#pragma once

#include <cstddef>
#include <vector>

#include "Classes/board/GridPoint.h"

class GridPointArray {
public:
    GridPointArray() = default;
    ~GridPointArray() { clear(); }
    GridPointArray(const GridPointArray&) = delete;
    GridPointArray& operator=(const GridPointArray&) = delete;

    void add(GridPoint* point) {
        point->retain();
        points_.push_back(point);
    }
    void add(int row, int column) { add(GridPoint::creat(static_cast<uint8_t>(row), static_cast<uint8_t>(column))); }
    // Drops the entry at `index`; the point goes when nothing else holds it.
    void removeAt(std::size_t index) {
        GridPoint* point = points_[index];
        points_.erase(points_.begin() + static_cast<std::ptrdiff_t>(index));
        point->release();
    }
    void clear() {
        for (GridPoint* point : points_) point->release();
        points_.clear();
    }
    GridPoint* at(std::size_t index) const { return points_[index]; }
    std::size_t size() const { return points_.size(); }
    bool empty() const { return points_.empty(); }
    const std::vector<GridPoint*>& points() const { return points_; }

private:
    std::vector<GridPoint*> points_;
};

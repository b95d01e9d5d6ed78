// KTPoint: one node of the path search, a (row, column) cell with its scores.
#pragma once

#include <cstdint>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

class KTPoint : public tp::Ref {
public:
    // Autoreleased; no parent, both scores 0. x = row, y = column.
    static KTPoint* create(const tp::Vec2& point);

    // The node this one was reached from; not owned (the lists keep it alive).
    virtual KTPoint* getParent() const { return parent_; }
    virtual void setParent(KTPoint* parent) { parent_ = parent; }
    virtual const tp::Vec2& getPoint() const { return point_; }
    virtual void setPoint(const tp::Vec2& point) { point_ = point; }
    virtual float getHScore() const { return hScore_; }
    virtual void setHScore(float score) { hScore_ = score; }
    virtual float getGScore() const { return gScore_; }
    virtual void setGScore(float score) { gScore_ = score; }

    float getFScore() const { return gScore_ + hScore_; }
    // Cell coordinates, truncated the way a cell index is formed.
    int row() const { return static_cast<uint8_t>(point_.x); }
    int column() const { return static_cast<uint8_t>(point_.y); }
    bool isAt(const tp::Vec2& point) const;

protected:
    KTPoint() = default;

private:
    KTPoint* parent_ = nullptr;
    tp::Vec2 point_;
    float hScore_ = 0;
    float gScore_ = 0;
};

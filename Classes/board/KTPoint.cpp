#include "Classes/board/KTPoint.h"

#include <cfloat>
#include <cmath>

KTPoint* KTPoint::create(const tp::Vec2& point) {
    auto* node = new KTPoint;
    node->point_ = point;
    return tp::createWith(node, true);
}

// Points are built from small integers, so equal within epsilon means the same cell.
bool KTPoint::isAt(const tp::Vec2& point) const {
    return std::fabs(point_.x - point.x) <= FLT_EPSILON && std::fabs(point_.y - point.y) <= FLT_EPSILON;
}

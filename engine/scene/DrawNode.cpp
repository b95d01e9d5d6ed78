/*
 * Collects polygons, dots and thick segments as one indexed triangle list in the node's own points
 * and submits it whole on each draw. Every shape ends in addFan: dots as many-sided polygons,
 * outlines and segments through four-cornered bands. Drawing transforms and tints a scratch copy,
 * so the stored shapes stay as given and can be drawn again under another transform or colour.
 */
#include "engine/scene/DrawNode.h"

#include <cmath>

#include "engine/base/Log.h"

namespace tp {

namespace {
// Segments of a full circle; enough that a 100-point dot looks round.
constexpr int kCircleSegments = 48;
}  // namespace

DrawNode* DrawNode::create() {
    auto* node = new DrawNode;
    return createWith(node, node->init());
}

void DrawNode::addFan(const Vec2* points, int count, Color4B color) {
    // Indices count from the start of the shared vertex list, so the base is taken before the
    // points go in. With 10 vertices stored, a four-point fan adds triangles 10, 11, 12 and 10,
    // 12, 13.
    const auto base = static_cast<uint32_t>(vertices_.size());
    for (int i = 0; i < count; ++i) vertices_.push_back(Vertex{points[i], color, {}});
    for (int i = 1; i + 1 < count; ++i) {
        indices_.push_back(base);
        indices_.push_back(base + static_cast<uint32_t>(i));
        indices_.push_back(base + static_cast<uint32_t>(i) + 1);
    }
}

void DrawNode::addBand(Vec2 a, Vec2 b, float halfWidth, Color4B color) {
    const Vec2 along = b - a;
    const float length = along.length();
    // Equal end points would divide by zero below. A segment of no length still shows as its two
    // dots.
    if (length <= 0 || halfWidth <= 0) return;
    // The perpendicular scaled to half the width: from (0, 0) to (10, 0) with half width 2 it is
    // (0, 2), giving corners at y -2 and 2.
    const Vec2 normal = Vec2(-along.y, along.x) * (halfWidth / length);
    const Vec2 corners[4] = {a - normal, b - normal, b + normal, a + normal};
    addFan(corners, 4, color);
}

void DrawNode::drawPolygon(const Vec2* points, int count, Color4F fill, float borderWidth, Color4F borderColor) {
    if (!points || count < 3) {
        logError("DrawNode: a polygon needs at least 3 points, got %d", points ? count : 0);
        return;
    }
    addFan(points, count, fill.toColor4B());
    if (borderWidth > 0) {
        const Color4B border = borderColor.toColor4B();
        // The modulo closes the outline with a band from the last point to the first.
        for (int i = 0; i < count; ++i) addBand(points[i], points[(i + 1) % count], borderWidth / 2, border);
    }
}

void DrawNode::drawDot(Vec2 centre, float radius, Color4F color) {
    if (radius <= 0) return;
    Vec2 points[kCircleSegments];
    for (int i = 0; i < kCircleSegments; ++i) {
        const float angle = 2 * kPi * static_cast<float>(i) / kCircleSegments;
        points[i] = centre + Vec2(std::cos(angle), std::sin(angle)) * radius;
    }
    addFan(points, kCircleSegments, color.toColor4B());
}

void DrawNode::drawSegment(Vec2 a, Vec2 b, float radius, Color4F color) {
    if (radius <= 0) return;
    addBand(a, b, radius, color.toColor4B());
    drawDot(a, radius, color);
    drawDot(b, radius, color);
}

void DrawNode::clear() {
    vertices_.clear();
    indices_.clear();
}

void DrawNode::draw(DrawList& list, const AffineTransform& world) {
    if (indices_.empty()) return;
    const Color3B tint = getDisplayedColor();
    const unsigned opacity = getDisplayedOpacity();
    scratch_.resize(vertices_.size());
    for (std::size_t i = 0; i < vertices_.size(); ++i) {
        const Vertex& v = vertices_[i];
        scratch_[i] = Vertex{world.apply(v.position),
                             Color4B(static_cast<uint8_t>(v.color.r * tint.r / 255),
                                     static_cast<uint8_t>(v.color.g * tint.g / 255),
                                     static_cast<uint8_t>(v.color.b * tint.b / 255),
                                     static_cast<uint8_t>(v.color.a * opacity / 255)),
                             {}};
    }
    list.addTriangles(nullptr, scratch_.data(), scratch_.size(), indices_.data(), indices_.size(), blend_);
}

}  // namespace tp

// DrawNode: filled polygons, dots and thick segments in the node's own points.
//
// Shapes accumulate until clear(). Polygons are filled as a fan from their
// first point, so they must be convex (rectangles, circles). The displayed
// colour and opacity tint every shape.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/scene/Node.h"

namespace tp {

class DrawNode : public Node {
public:
    static DrawNode* create();

    // A filled polygon of `count` points; with borderWidth > 0 (points) also
    // an outline band of that width centred on its edges.
    void drawPolygon(const Vec2* points, int count, Color4F fill, float borderWidth, Color4F borderColor);
    // A filled circle, radius in points.
    void drawDot(Vec2 centre, float radius, Color4F color);
    // A line from a to b, `radius` points either side, with round ends.
    void drawSegment(Vec2 a, Vec2 b, float radius, Color4F color);
    void clear();

    void setBlendMode(BlendMode blend) { blend_ = blend; }
    BlendMode getBlendMode() const { return blend_; }
    bool isEmpty() const { return indices_.empty(); }

    void draw(DrawList& list, const AffineTransform& world) override;

protected:
    DrawNode() = default;

private:
    void addFan(const Vec2* points, int count, Color4B color);
    void addBand(Vec2 a, Vec2 b, float halfWidth, Color4B color);

    std::vector<Vertex> vertices_;  // node points
    std::vector<uint32_t> indices_;
    std::vector<Vertex> scratch_;
    BlendMode blend_ = BlendMode::Normal;
};

}  // namespace tp

/*
 * Copies one draw list into another, command by command, cutting triangles to a rectangle on the
 * way. A triangle with all corners inside is copied as it is; the others become small polygons
 * that are cut by the four edges in turn and split into triangles again. Cutting works on float
 * colours, which are rounded back to bytes at the end.
 */
#include "engine/ui/detail/ClipGeometry.h"

#include <vector>

#include "engine/render/DrawList.h"

namespace tp::detail {

namespace {

// Colours are mixed in float so a cut edge does not band.
struct ClipVertex {
    Vec2 position;
    float r, g, b, a;
    Vec2 texCoord;
};

ClipVertex toClip(const Vertex& v) {
    return {v.position, float(v.color.r), float(v.color.g), float(v.color.b), float(v.color.a), v.texCoord};
}

// Adding a half before the truncating cast rounds to nearest: 127.6 becomes 128.1, then 128. The
// clamp keeps the cast within a byte's range.
uint8_t channel(float value) {
    const float rounded = value + 0.5f;
    return static_cast<uint8_t>(rounded < 0 ? 0 : rounded > 255 ? 255 : rounded);
}

Vertex toVertex(const ClipVertex& v) {
    return {v.position, Color4B(channel(v.r), channel(v.g), channel(v.b), channel(v.a)), v.texCoord};
}

ClipVertex mix(const ClipVertex& p, const ClipVertex& q, float t) {
    auto lerp = [t](float x, float y) { return x + (y - x) * t; };
    return {{lerp(p.position.x, q.position.x), lerp(p.position.y, q.position.y)},
            lerp(p.r, q.r), lerp(p.g, q.g), lerp(p.b, q.b), lerp(p.a, q.a),
            {lerp(p.texCoord.x, q.texCoord.x), lerp(p.texCoord.y, q.texCoord.y)}};
}

// One edge of the rectangle: keeps the side where distance() >= 0.
template <typename Distance>
void clipAgainst(std::vector<ClipVertex>& polygon, std::vector<ClipVertex>& scratch, Distance distance) {
    scratch.clear();
    const std::size_t n = polygon.size();
    for (std::size_t i = 0; i < n; ++i) {
        const ClipVertex& p = polygon[i];
        // The modulo joins the last corner to the first, so the closing side is cut too.
        const ClipVertex& q = polygon[(i + 1) % n];
        const float dp = distance(p.position), dq = distance(q.position);
        if (dp >= 0) scratch.push_back(p);
        // Distances of 3 and -1 cross at t = 3 / (3 + 1) = 0.75. The divisor cannot be zero, as
        // the signs differ. A corner exactly on the edge may come out twice, which adds only a
        // triangle without area.
        if ((dp >= 0) != (dq >= 0)) scratch.push_back(mix(p, q, dp / (dp - dq)));
    }
    polygon.swap(scratch);
}

bool inside(const Rect& clip, Vec2 p) { return clip.containsPoint(p); }

}  // namespace

void appendClipped(DrawList& out, const DrawList& in, const Rect& clip) {
    const std::vector<Vertex>& vertices = in.vertices();
    const std::vector<uint32_t>& indices = in.indices();
    std::vector<ClipVertex> polygon, scratch;
    std::vector<Vertex> kept;
    std::vector<uint32_t> keptIndices;

    for (const DrawCommand& command : in.commands()) {
        // Group commands are copied even if all between them is cut away, so pushes and pops stay
        // paired.
        if (command.kind == DrawCommand::Kind::PushTarget) {
            out.pushTarget();
            continue;
        }
        if (command.kind == DrawCommand::Kind::PopTarget) {
            out.popTarget(command.alpha);
            continue;
        }
        kept.clear();
        keptIndices.clear();
        for (std::size_t i = 0; i + 2 < command.indexCount; i += 3) {
            const Vertex* corner[3];
            for (int k = 0; k < 3; ++k) corner[k] = &vertices[indices[command.firstIndex + i + k]];
            // Indices count from the start of this command's kept vertices, not from those of the
            // source list.
            const auto base = static_cast<uint32_t>(kept.size());
            if (inside(clip, corner[0]->position) && inside(clip, corner[1]->position) &&
                inside(clip, corner[2]->position)) {
                for (const Vertex* v : corner) kept.push_back(*v);
                keptIndices.insert(keptIndices.end(), {base, base + 1, base + 2});
                continue;
            }
            polygon = {toClip(*corner[0]), toClip(*corner[1]), toClip(*corner[2])};
            clipAgainst(polygon, scratch, [&](Vec2 p) { return p.x - clip.minX(); });
            clipAgainst(polygon, scratch, [&](Vec2 p) { return clip.maxX() - p.x; });
            clipAgainst(polygon, scratch, [&](Vec2 p) { return p.y - clip.minY(); });
            clipAgainst(polygon, scratch, [&](Vec2 p) { return clip.maxY() - p.y; });
            // A triangle wholly beyond one edge ends up empty here, and the later cuts pass an
            // empty polygon through.
            if (polygon.size() < 3) continue;
            for (const ClipVertex& v : polygon) kept.push_back(toVertex(v));
            // A cut triangle stays convex, so a fan from its first corner fills it: five corners
            // give 0 1 2, 0 2 3 and 0 3 4.
            for (uint32_t k = 1; k + 1 < polygon.size(); ++k) keptIndices.insert(keptIndices.end(), {base, base + k, base + k + 1});
        }
        if (!keptIndices.empty())
            out.addTriangles(command.texture, kept.data(), kept.size(), keptIndices.data(), keptIndices.size(),
                             command.blend);
    }
}

}  // namespace tp::detail

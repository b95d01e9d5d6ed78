// DrawList: what the scene graph emits in one frame, in drawing order.
//
// Triangles carry design-point positions (y up), a colour with alpha that
// tints the texture, and texture coordinates in 0..1 (v = 0 is the top row).
// Consecutive triangles with the same texture and blend share one batch; a
// picture packed onto an atlas counts as the atlas (its texture coordinates
// are mapped there), so mixed pieces of one atlas are one batch.
// Target commands bracket a group that is drawn into an offscreen picture
// first and then laid over what is below with one alpha: the cross-fade uses
// it, and inverted clipping draws its content there and cuts holes with
// punchOut before the group is laid down. Clip commands keep what follows
// inside a design rectangle (scroll views). Textures are not retained: submit
// the list in the frame that built it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace tp {

class Texture;

enum class BlendMode {
    Normal,    // source over, by the source's alpha
    Additive,  // adds the source colour, by its alpha (glows)
    Replace,   // writes colour and alpha as they are (cuts holes in a group)
};

struct Vertex {
    Vec2 position;  // design points
    Color4B color;
    Vec2 texCoord;  // 0..1 across the texture; ignored without one
};

struct DrawCommand {
    enum class Kind { Triangles, PushTarget, PopTarget, PushClip, PopClip };
    Kind kind = Kind::Triangles;
    // Triangles: a range of indices into indices(), which point into vertices().
    const Texture* texture = nullptr;
    BlendMode blend = BlendMode::Normal;
    std::size_t firstIndex = 0;
    std::size_t indexCount = 0;
    // The vertices those indices reach, [firstVertex, endVertex), so a backend
    // hands over only the batch's own part of vertices().
    uint32_t firstVertex = 0;
    uint32_t endVertex = 0;
    void extendVertices(uint32_t begin, uint32_t end) {
        if (firstVertex == endVertex) {
            firstVertex = begin;
            endVertex = end;
        } else {
            firstVertex = begin < firstVertex ? begin : firstVertex;
            endVertex = end > endVertex ? end : endVertex;
        }
    }
    // PopTarget: the alpha the group is laid down with (0..1).
    float alpha = 1;
    // PushClip: the rectangle in design points.
    Rect clip;
};

class DrawList {
public:
    // v in the order bottom-left, bottom-right, top-right, top-left (any
    // winding works; the order only fixes the two triangles).
    void addQuad(const Texture* texture, const Vertex v[4], BlendMode blend = BlendMode::Normal);
    // Triangles over `vertices`, three indices each, counted from vertices[0].
    void addTriangles(const Texture* texture, const Vertex* vertices, std::size_t vertexCount,
                      const uint32_t* indices, std::size_t indexCount, BlendMode blend = BlendMode::Normal);

    // What follows, up to the matching pop, is drawn as one group and laid
    // over what is below with `alpha`. Groups nest.
    void pushTarget();
    void popTarget(float alpha = 1);
    // The cross-fade's names for the same bracket.
    void pushGroupAlpha(float alpha);
    void popGroupAlpha();
    // Clears the group's pixels (alpha 0) wherever `shapes` draws; for use
    // between pushTarget and popTarget.
    void punchOut(const DrawList& shapes);
    // What follows, up to the matching pop, draws only inside `designRect`
    // (within any clip already open). Clips nest.
    void pushClip(const Rect& designRect);
    void popClip();
    // Appends another list's commands as they are.
    void append(const DrawList& other);

    // The design-to-pixel transform the list is drawn through, when its builder knows it (the
    // Director sets its own). Sprites drawn 1:1 in pixels then fill only the visible part of
    // their pictures; without it they draw whole. clear() keeps it.
    void setPixelTransform(const AffineTransform& designToPixel) {
        pixelTransform_ = designToPixel;
        hasPixelTransform_ = true;
    }
    const AffineTransform* pixelTransform() const { return hasPixelTransform_ ? &pixelTransform_ : nullptr; }

    void clear();
    bool empty() const { return commands_.empty(); }
    const std::vector<DrawCommand>& commands() const { return commands_; }
    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    // Groups still open (each pushTarget without its pop).
    int openTargets() const { return static_cast<int>(groupAlphas_.size()); }

private:
    // The batch the next triangles join: the last one if it matches, else a new one.
    DrawCommand& batchFor(const Texture* texture, BlendMode blend);

    std::vector<DrawCommand> commands_;
    std::vector<Vertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<float> groupAlphas_;
    int openClips_ = 0;
    AffineTransform pixelTransform_;
    bool hasPixelTransform_ = false;
};

}  // namespace tp

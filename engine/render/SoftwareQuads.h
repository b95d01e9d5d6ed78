// SoftwareQuads: textured rectangles drawn straight into an RGBA32 surface.
//
// The offscreen renderer's fast path for quads whose sides lie along the
// pixel axes (flipped or not), tinted by one colour: SDL's software renderer
// would stretch each through temporary surfaces. Placement follows the
// renderer's copies (both edges rounded to whole pixels, so neighbours meeting
// at a fraction leave no gap) with the source stretched over that; sampling is
// nearest at 1:1 or for aliased textures and bilinear otherwise, never reading
// outside the source rectangle, and blending is SDL's integer blend.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/render/DrawList.h"

struct SDL_Surface;

namespace tp {

struct SoftwareQuad {
    const SDL_Surface* source = nullptr;  // RGBA32
    float srcX0 = 0, srcY0 = 0, srcX1 = 0, srcY1 = 0;  // texels, x0 < x1, y0 < y1
    float dstX = 0, dstY = 0, dstW = 0, dstH = 0;      // pixels, top left and size
    bool flipX = false, flipY = false;                 // the source runs right to left / bottom to top
    Color4B tint;
    BlendMode blend = BlendMode::Normal;
    bool nearest = false;
    // The texture the source pixels belong to (0: unknown). Pixels of a known serial and
    // version never change, so what of them is clear is worked out once and skipped after.
    uint64_t sourceSerial = 0;
    unsigned sourceVersion = 0;
};

class SoftwareQuads {
public:
    // Draws `quad` into `target` (RGBA32) inside the pixel rectangle clip (x, y, w, h).
    void draw(SDL_Surface* target, const int clip[4], const SoftwareQuad& quad);
    // Holds `quad` back for flush(), which draws every held quad in order. A frame's worth is
    // split into bands of rows drawn side by side (see RowBands); small ones are drawn here.
    // The quads' pictures must stay as they are until then.
    void queue(SDL_Surface* target, const int clip[4], const SoftwareQuad& quad);
    void flush();
    bool hasQueued() const { return !queued_.empty(); }
    // Whether a flush since the last call handed its quads out in bands (the renderer then
    // wakes the helpers at the next frame's start).
    bool takeBanded() {
        const bool banded = banded_;
        banded_ = false;
        return banded;
    }
    // Whether four pixels are worked at once where the processor can (the default). Off, every
    // pixel goes alone: the same pixels, slower; tests and benchmarks compare the two.
    static void setVectors(bool on);
    static bool vectors();

private:
    // Texels [x0, x1) x [y0, y1) of a quad's source rectangle that hold every one whose alpha
    // is above 0 (x0 == x1 when there is none); the whole rectangle when that is not known.
    struct Visible {
        int x0, y0, x1, y1;
    };
    struct VisibleKey {
        uint64_t serial;
        unsigned version;
        int x0, y0, x1, y1;
        bool operator==(const VisibleKey& o) const {
            return serial == o.serial && version == o.version && x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1;
        }
    };
    struct VisibleKeyHash {
        std::size_t operator()(const VisibleKey& k) const {
            std::size_t h = std::hash<uint64_t>()(k.serial) ^ (std::size_t(k.version) << 1);
            for (int v : {k.x0, k.y0, k.x1, k.y1}) h = h * 1000003u ^ std::hash<int>()(v);
            return h;
        }
    };
    // Per destination column or row: the two source texels and the weight (0..256) of the second.
    struct Tap {
        int first, second, weight;
    };
    // What drawing one quad works in; one each for bands drawn side by side.
    struct Scratch {
        std::vector<Tap> columns, rows;
        // The source columns a quad reads, and one destination row's two source rows mixed.
        int firstColumn = 0, lastColumn = 0;
        std::vector<uint32_t> mixedRow;
        std::vector<uint16_t> columnWeights;  // four copies of each column's weight
    };
    struct Queued {
        SDL_Surface* target;
        int clip[4];
        SoftwareQuad quad;
        Visible visible;
    };
    // `count` pixels whose first centre lies `offset` pixels into the destination's `size`.
    static void taps(std::vector<Tap>& out, int count, float offset, float size, float src0, float src1, bool flip,
                     bool nearest);
    static void drawWith(Scratch& scratch, SDL_Surface* target, const int clip[4], const SoftwareQuad& quad,
                         const Visible& visible);
    // The source rectangle's texels, and the part of them a blend can change anything with.
    static Visible sourceTexels(const SoftwareQuad& quad);
    Visible visibleOf(const SoftwareQuad& quad);

    // The clipped pixels [cx0, cx1) x [cy0, cy1) of a quad whose whole-pixel corner is (x0, y0).
    template <bool kNearest, bool kWhite, BlendMode kBlend>
    static void rows(Scratch& scratch, SDL_Surface* target, const SDL_Surface* source, int x0, int y0, int cx0,
                     int cy0, int cx1, int cy1, Color4B tint);

    std::vector<Scratch> scratch_{1};  // one a band
    std::unordered_map<VisibleKey, Visible, VisibleKeyHash> visible_;
    std::vector<Queued> queued_;
    long long queuedPixels_ = 0;
    bool banded_ = false;
};

}  // namespace tp

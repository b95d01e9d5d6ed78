// SdlRenderer: draws a DrawList with SDL_Renderer and SDL_RenderGeometry.
//
// Two targets: a window (accelerated when the system offers it) and an
// offscreen software surface for headless screenshots. Design points become
// pixels through the view transform last set (the Director passes its
// design-to-pixel transform each frame it draws). Textures are uploaded on first use
// and again whenever their version changes; a window renderer then drops the
// texture's main-memory pixels where the file can give them again. SDL's software triangles sample
// textures a texel or so off, so there a textured quad that is a rectangle is
// drawn as a rotated, flipped copy instead, which samples exactly.
//
// A picture with no pixel below alpha 255 (found when it is uploaded; a region
// counts as its atlas), tinted opaque with the normal blend, is drawn without
// blending: the same pixels, with no read of what lies below. In a window,
// every drawing state the engine uses (each blend, untextured or textured and
// how it samples, in the window or a group's target) is drawn once where no
// one sees it, right after the first frame is shown (what a time limit leaves,
// one a frame before the clear), so the shader a
// GL driver builds for it on first use (llvmpipe: milliseconds of JIT) is
// ready before the game needs it; no-blend draws wait until theirs is.
// A window lays the frame's still leading triangles from one picture (StillPrefix).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/render/SoftwareQuads.h"
#include "engine/render/StillPrefix.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Vertex;
struct SDL_Window;

namespace tp {

class PackedPixels;

class Texture;
struct DrawCommand;

class SdlRenderer : public Renderer {
public:
    // Null (and a logged error) when SDL cannot make the renderer.
    static std::unique_ptr<SdlRenderer> createForWindow(SDL_Window* window);
    static std::unique_ptr<SdlRenderer> createOffscreen(int widthPixels, int heightPixels);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void beginFrame(Color4B clearColor) override;
    void submit(const DrawList& list) override;
    void endFrame() override;

    // Identity until set: design point (x, y) is pixel (x, y).
    void setViewTransform(const AffineTransform& designToPixel) override;

    // Writes what was drawn to a PNG; false (and a logged error) on failure.
    // With a window, call it before endFrame: a shown frame cannot be read back.
    bool savePng(const std::string& path);

    // Draws opaque pictures without blending (the default); off, everything blends as asked.
    void setOpaqueDraws(bool on) { opaqueDraws_ = on; }
    // In a window, draws the smoothed pictures' triangles that land texel for pixel on texel
    // centres with nearest sampling, which gives the same pixels for less (on unless
    // TUMBLEPLUM_NEAREST=0, to compare).
    void setExactNearest(bool on) { exactNearest_ = on; }
    // Drawing states made ready ahead (the window's warm-up); off, each is built on first use.
    void setWarmUp(bool on) { warmUp_ = on; }
    // What the renderer did since it was made, for tests and benchmarks.
    struct Counts {
        long opaqueBatches = 0;  // batches drawn without blending because their picture is opaque
        int statesWarmed = 0;    // drawing states drawn ahead by the warm-up
        long nearestTriangles = 0;  // smoothed pictures' triangles drawn with nearest sampling
    };
    const Counts& counts() const { return counts_; }
    // True when no pixel of the RGBA32 surface has an alpha below 255.
    static bool isOpaque(const SDL_Surface* rgba);
    // A window keeps the leading triangles that stand still from frame to frame drawn
    // in one picture (StillPrefix); on unless TUMBLEPLUM_STILL=0. Tests turn it off to
    // compare, and read how many triangles the last frame took from the picture.
    void setStillPictures(bool on);
    std::size_t stillTriangles() const { return stillTriangles_; }

    int outputWidth() const { return width_; }
    int outputHeight() const { return height_; }
    bool isOffscreen() const { return surface_ != nullptr; }
    // SDL's own software renderer (offscreen, or a window without GL).
    bool isSoftware() const { return software_; }
    // Textures it holds a copy of (tests look at when they go).
    std::size_t uploadCount() const { return uploads_.size(); }
    // Window-sized group targets kept for the next group (tests).
    std::size_t spareTargetCount() const { return spareTargets_.size(); }

private:
    struct Upload {
        SDL_Texture* handle = nullptr;
        unsigned version = 0;
        unsigned lastFrame = 0;
        bool aliased = false;  // the sampling last set on the handle
        bool onlyCopy = false;  // the texture dropped its pixels: this is the picture now
        bool opaque = false;    // no pixel below alpha 255
    };
    // A drawing state a GL driver builds a shader for: the blend, what is sampled and how,
    // and whether a group's target or the window is drawn on.
    enum class Sampled { None, PowerOfTwo, Other, PowerOfTwoNearest, OtherNearest, kCount };
    static constexpr int kStates = 3 * static_cast<int>(Sampled::kCount) * 2;
    static int stateIndex(int sdlBlend, Sampled sampled, bool inTarget);
    static Sampled sampledOf(const Texture* texture);
    // Whether draws go to a picture of ours (a group's target, the still picture), not the window.
    bool offWindow() const { return !targets_.empty() || drawingStill_; }
    // Draws the next state not yet used, where nothing will show it; false when none is left.
    bool warmNextState();
    // Right after the first frame is shown: every state not used yet, for a limited time.
    void warmStatesAfterFirstFrame();

    SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface);
    // The texture's upload, made or renewed as needed; null (logged) when it cannot be.
    Upload* deviceTexture(const Texture& texture);
    // Sets how the upload samples; what SDL holds queued is drawn first, so the change never
    // reaches draws made before it.
    void setSampling(Upload& upload, bool nearest);
    // Whether a window batch of `texture` drawn with `blend` may take nearest sampling where it
    // lands on texel centres: a smoothed power-of-two picture whose nearest state is built.
    bool samplesNearestWhereExact(int blend, const Texture* texture) const;
    // Whether each pixel centre the triangle covers samples a texel's centre: whole-pixel
    // corners, and texels that follow pixels one for one along both axes (either way).
    bool onTexelCentres(const uint32_t* triangle, float texelsWide, float texelsHigh) const;
    // Draws a batch in runs: those on texel centres with nearest sampling, the rest smoothed.
    void drawSampled(Upload& upload, const Texture& texture, const uint32_t* indices, std::size_t count);
    // A GPU copy of packed pixels, made a band at a time; null when it cannot be made.
    SDL_Texture* uploadPacked(const PackedPixels& packed);
    void drawTriangles(const DrawList& list, const DrawCommand& command);
    // The blend a batch is drawn with: none for an opaque picture with opaque corners.
    int batchBlend(const DrawCommand& command, const Upload* upload) const;
    // A quad's four corners (indices 0, 1, 2 and 5 of its six), its one colour and the
    // span of its texture coordinates; false when its corners differ in colour.
    struct QuadCorners {
        const SDL_Vertex* corner[4];
        Color4B color;
        float uMin, uMax, vMin, vMax;
    };
    bool readQuad(const uint32_t* indices, QuadCorners& out) const;
    // Where a copy of a rectangular quad takes its texels from and where it puts them.
    struct CopyPlacement;
    // Draws the quad of indices[0..5] as a copy; false if it is not a plain rectangle.
    bool copyQuad(const uint32_t* indices, SDL_Texture* handle, const Texture& texture);
    // Finds the rectangle a quad's corners make; false if they make none. An empty source
    // (less than a texel) is a placement with nothing to copy.
    static bool placeCopy(const QuadCorners& quad, const Texture& texture, CopyPlacement& out);
    void submitCopy(SDL_Texture* handle, const CopyPlacement& placement, Color4B color);
    // Draws it straight into the offscreen picture; false unless it lies along the pixel axes
    // with one colour and no group is open.
    bool blitQuad(const uint32_t* indices, const Texture& texture, BlendMode blend);
    // Draws the quads blitQuad held back; before anything else reaches the picture.
    void flushQuads();
    void drawGeometry(SDL_Texture* handle, const uint32_t* indices, std::size_t count);
    void pushTarget();
    void popTarget(float alpha);
    void pushClip(const Rect& designRect);
    void popClip();
    // Sets the innermost clip on the current target (a new target starts unclipped).
    void applyClip();
    void dropStaleUploads();
    // Lays down the picture of the frame's still leading triangles, drawing it anew
    // first when the plan says so; returns how many triangles it stood for.
    std::size_t layStill(const DrawList& list);
    // Makes `picture` (made on first use) the target; false, and the pictures off, if it cannot.
    bool targetStill(SDL_Texture*& picture);
    void drawLeading(const DrawList& list, std::size_t from, std::size_t to);
    void dropStill();

    SDL_Renderer* renderer_;
    SDL_Surface* surface_;  // the offscreen picture, null for a window
    int width_ = 0, height_ = 0;
    bool software_ = false;
    AffineTransform view_;
    unsigned frame_ = 0;
    uint64_t seenDeaths_ = 0;  // Texture::deathCount() at the last sweep
    std::unordered_map<uint64_t, Upload> uploads_;
    bool opaqueDraws_ = true;
    bool warmUp_ = true;
    bool exactNearest_ = true;
    std::vector<char> onCentres_;  // drawSampled's triangles on texel centres
    Counts counts_;
    // Drawing states used or warmed (stateIndex), and the next warm-up step to try.
    std::vector<bool> usedStates_ = std::vector<bool>(kStates, false);
    std::size_t nextWarmStep_ = 0;
    // The warm-up's own pictures (a power-of-two size and another) and one-pixel target.
    SDL_Texture* warmTextures_[2] = {nullptr, nullptr};
    SDL_Texture* warmTarget_ = nullptr;
    // Open groups, innermost last; spare targets are kept for the next frame.
    std::vector<SDL_Texture*> targets_;
    std::vector<SDL_Texture*> spareTargets_;
    unsigned lastGroupFrame_ = 0, lastStillFrame_ = 0;  // the last frames that used them
    // Open clips in pixels, each already cut to the one before.
    struct PixelClip {
        int x, y, w, h;
    };
    std::vector<PixelClip> clips_;
    std::vector<SDL_Vertex> pixelVertices_;
    SoftwareQuads quads_;
    std::vector<uint32_t> pendingIndices_;
    // The vertex range of the batch being drawn, and its indices counted from its start.
    uint32_t batchFirstVertex_ = 0, batchEndVertex_ = 0;
    std::vector<int> rebasedIndices_;
    StillPrefix still_;
    SDL_Texture* stillBase_ = nullptr;
    SDL_Texture* stillTop_ = nullptr;
    bool stillOn_ = false;
    bool freshFrame_ = false;  // nothing drawn since the clear
    bool drawingStill_ = false;  // the still picture is the target
    Color4B clear_{0, 0, 0, 255};
    std::size_t stillTriangles_ = 0;
};

}  // namespace tp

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

    // A window keeps the leading triangles that stand still from frame to frame drawn
    // in one picture (StillPrefix); on unless TUMBLEPLUM_STILL=0. Tests turn it off to
    // compare, and read how many triangles the last frame took from the picture.
    void setStillPictures(bool on);
    std::size_t stillTriangles() const { return stillTriangles_; }

    int outputWidth() const { return width_; }
    int outputHeight() const { return height_; }
    bool isOffscreen() const { return surface_ != nullptr; }
    // Textures it holds a copy of (tests look at when they go).
    std::size_t uploadCount() const { return uploads_.size(); }

private:
    struct Upload {
        SDL_Texture* handle = nullptr;
        unsigned version = 0;
        unsigned lastFrame = 0;
        bool aliased = false;  // the sampling last set on the handle
        bool onlyCopy = false;  // the texture dropped its pixels: this is the picture now
    };

    SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface);
    SDL_Texture* deviceTexture(const Texture& texture);
    void drawTriangles(const DrawList& list, const DrawCommand& command);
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
    // Open groups, innermost last; spare targets are kept for the next frame.
    std::vector<SDL_Texture*> targets_;
    std::vector<SDL_Texture*> spareTargets_;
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
    Color4B clear_{0, 0, 0, 255};
    std::size_t stillTriangles_ = 0;
};

}  // namespace tp

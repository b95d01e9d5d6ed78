// SdlRenderer: the still pictures a window frame is laid from (StillPrefix plans them).
#include "engine/render/SdlRenderer.h"

#include <algorithm>

#include <SDL.h>

#include "engine/base/Log.h"
#include "engine/render/DrawList.h"

namespace tp {

// Turning this on makes no texture yet, since targetStill creates each on first use; turning it
// off frees both at once.
void SdlRenderer::setStillPictures(bool on) {
    stillOn_ = on && !software_;
    if (!stillOn_) dropStill();
}

// The plan forgets together with the textures, or it could go on counting on a picture that is
// gone.
void SdlRenderer::dropStill() {
    if (stillBase_) SDL_DestroyTexture(stillBase_);
    if (stillTop_) SDL_DestroyTexture(stillTop_);
    stillBase_ = stillTop_ = nullptr;
    still_.forget();
}

// On success the picture stays the render target, unclipped, and the caller must go back to the
// window. On failure the window and its clip are restored and both pictures are dropped, even one
// already drawn.
bool SdlRenderer::targetStill(SDL_Texture*& picture) {
    if (!picture) {
        picture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width_, height_);
        if (picture) {
            // Nearest and unblended, so laying the picture replaces the window's pixels with its
            // own, alpha included.
            SDL_SetTextureScaleMode(picture, SDL_ScaleModeNearest);
            SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
        }
    }
    if (picture && SDL_SetRenderTarget(renderer_, picture) == 0) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        drawingStill_ = true;
        return true;
    }
    drawingStill_ = false;
    // Without them every frame is drawn whole, as before.
    logError("SdlRenderer: no picture for the still part of the frame (%s)", SDL_GetError());
    SDL_SetRenderTarget(renderer_, nullptr);
    applyClip();
    setStillPictures(false);
    return false;
}

// With batches of 10 and 6 triangles, [8, 12) draws the first from index 24 on for 6 indices, then
// the first 6 indices of the second.
void SdlRenderer::drawLeading(const DrawList& list, std::size_t from, std::size_t to) {
    // Triangles [from, to) of the leading batches, wherever batches begin and end.
    std::size_t first = 0;
    for (const DrawCommand& command : list.commands()) {
        if (first >= to) break;
        const std::size_t triangles = command.indexCount / 3;
        const std::size_t begin = std::max(first, from), end = std::min(first + triangles, to);
        if (begin < end) {
            DrawCommand part = command;
            part.firstIndex += (begin - first) * 3;
            part.indexCount = (end - begin) * 3;
            drawTriangles(list, part);
        }
        first += triangles;
    }
}

// Returns how many leading triangles the laid picture stands for; 0 means none was laid.
std::size_t SdlRenderer::layStill(const DrawList& list) {
    if (!stillOn_ || !freshFrame_) return 0;
    const StillPrefix::Plan plan = still_.plan(list, pixelVertices_.data(), clear_, width_, height_);
    if (plan.fromPicture == 0) return 0;
    SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, clear_.a);
    if (plan.drawBase) {
        if (!targetStill(stillBase_)) return 0;
        SDL_RenderClear(renderer_);
        drawLeading(list, 0, plan.baseTriangles);
    }
    if (plan.drawTop) {
        if (!targetStill(stillTop_)) return 0;
        // With neither start, the top picture keeps its pixels and the triangles from topFrom on
        // are drawn over them.
        if (plan.topStart == StillPrefix::Plan::Start::FromBase) {
            SDL_RenderCopy(renderer_, stillBase_, nullptr, nullptr);
        } else if (plan.topStart == StillPrefix::Plan::Start::FromClear) {
            SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, clear_.a);
            SDL_RenderClear(renderer_);
        }
        drawLeading(list, plan.topFrom, plan.fromPicture);
    }
    // Undoes what targetStill set, so that the copy below lands in the window.
    if (plan.drawBase || plan.drawTop) {
        SDL_SetRenderTarget(renderer_, nullptr);
        drawingStill_ = false;
        applyClip();
    }
    SDL_RenderCopy(renderer_, plan.layBase ? stillBase_ : stillTop_, nullptr, nullptr);
    stillTriangles_ = plan.fromPicture;
    lastStillFrame_ = frame_;
    return plan.fromPicture;
}

}  // namespace tp

// SdlRenderer: construction, frames, the draw commands, uploads, PNG output (the still
// pictures and the warm-up of drawing states have files of their own).
#include "engine/render/SdlRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <SDL.h>
#include <SDL_image.h>  // IMG_SavePNG

#include "engine/base/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/PackedPixels.h"
#include "engine/render/RowBands.h"
#include "engine/render/Texture.h"

namespace tp {

namespace {

// An upload unused this many frames is freed if its texture still has its pixels (a
// re-upload is cheap); one whose texture is gone is freed at once.
constexpr unsigned kStaleFrames = 600;
// Window-sized pictures (group targets, still pictures) unused this long are freed.
constexpr unsigned kIdlePictureFrames = 120;

// The process's start as near as the program can mark it: its static initialisation.
const auto kProcessMark = std::chrono::steady_clock::now();

// With TUMBLEPLUM_FIRST_FRAME set, the first frame finished says when, on standard error
// (the start-up benchmark reads it).
void reportFirstFrame() {
    static bool reported = false;
    if (reported) return;
    reported = true;
    if (!std::getenv("TUMBLEPLUM_FIRST_FRAME")) return;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kProcessMark).count();
    std::fprintf(stderr, "first frame: %.2f ms after start\n", ms);
    std::fflush(stderr);
}

SDL_BlendMode sdlBlend(BlendMode blend) {
    switch (blend) {
        case BlendMode::Additive: return SDL_BLENDMODE_ADD;
        case BlendMode::Replace: return SDL_BLENDMODE_NONE;
        case BlendMode::Normal: break;
    }
    return SDL_BLENDMODE_BLEND;
}

}  // namespace

// --- construction ------------------------------------------------------------

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Window* window) {
    if (!window) {
        logError("SdlRenderer: no window to draw in");
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        logError("SdlRenderer: cannot create a renderer for the window (%s)", SDL_GetError());
        return nullptr;
    }
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(renderer, nullptr));
}

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(int widthPixels, int heightPixels) {
    if (widthPixels <= 0 || heightPixels <= 0) {
        logError("SdlRenderer: offscreen size %dx%d is empty", widthPixels, heightPixels);
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, widthPixels, heightPixels, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) {
        logError("SdlRenderer: cannot create an offscreen %dx%d renderer (%s)", widthPixels, heightPixels,
                 SDL_GetError());
        if (surface) SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(renderer, surface));
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface) : renderer_(renderer), surface_(surface) {
    SDL_GetRendererOutputSize(renderer_, &width_, &height_);
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    const char* nearest = std::getenv("TUMBLEPLUM_NEAREST");
    exactNearest_ = !(nearest && std::strcmp(nearest, "0") == 0);
    const char* still = std::getenv("TUMBLEPLUM_STILL");
    setStillPictures(!surface_ && (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0 && !(still && std::strcmp(still, "0") == 0));
}

SdlRenderer::~SdlRenderer() {
    for (auto& entry : uploads_) SDL_DestroyTexture(entry.second.handle);
    for (SDL_Texture* target : targets_) SDL_DestroyTexture(target);
    for (SDL_Texture* target : spareTargets_) SDL_DestroyTexture(target);
    for (SDL_Texture* texture : warmTextures_)
        if (texture) SDL_DestroyTexture(texture);
    if (warmTarget_) SDL_DestroyTexture(warmTarget_);
    dropStill();
    SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void SdlRenderer::setViewTransform(const AffineTransform& designToPixel) { view_ = designToPixel; }

// --- frames --------------------------------------------------------------------

void SdlRenderer::beginFrame(Color4B clearColor) {
    ++frame_;
    // Before this frame uploads anything, so a new scene's pictures never join the old one's.
    dropStaleUploads();
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    const bool resized = width != width_ || height != height_;
    // Group targets and still pictures are the window's size: a resized window needs new
    // ones, and those unused for a while give their memory back.
    if (resized || frame_ - lastGroupFrame_ > kIdlePictureFrames) {
        for (SDL_Texture* target : spareTargets_) SDL_DestroyTexture(target);
        spareTargets_.clear();
    }
    if (resized || frame_ - lastStillFrame_ > kIdlePictureFrames) dropStill();
    width_ = width;
    height_ = height;
    flushQuads();
    // The last frame drew in bands; this one likely will: its helpers get up while it begins.
    if (quads_.takeBanded()) RowBands::getInstance()->wake();
    SDL_SetRenderTarget(renderer_, nullptr);
    clips_.clear();
    applyClip();
    // What the first frame's warm-up left over, one state a frame, wiped by the clear below.
    if (warmUp_ && !software_ && frame_ >= 2) warmNextState();
    SDL_SetRenderDrawColor(renderer_, clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    SDL_RenderClear(renderer_);
    freshFrame_ = true;
    clear_ = clearColor;
    stillTriangles_ = 0;
}

void SdlRenderer::submit(const DrawList& list) {
    const std::vector<Vertex>& vertices = list.vertices();
    pixelVertices_.resize(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const Vertex& v = vertices[i];
        const Vec2 p = view_.apply(v.position);
        pixelVertices_[i] = SDL_Vertex{{p.x, p.y}, {v.color.r, v.color.g, v.color.b, v.color.a},
                                       {v.texCoord.x, v.texCoord.y}};
    }
    const std::size_t openBefore = targets_.size();
    const std::size_t clipsBefore = clips_.size();
    // The still picture stands for whole leading batches and the head of the next one.
    std::size_t skip = layStill(list);
    for (const DrawCommand& command : list.commands()) {
        if (skip > 0) {
            const std::size_t triangles = command.indexCount / 3;
            if (triangles <= skip) {
                skip -= triangles;
                continue;
            }
            DrawCommand rest = command;
            rest.firstIndex += skip * 3;
            rest.indexCount -= skip * 3;
            skip = 0;
            drawTriangles(list, rest);
            continue;
        }
        switch (command.kind) {
            case DrawCommand::Kind::Triangles:
                drawTriangles(list, command);
                break;
            case DrawCommand::Kind::PushTarget: pushTarget(); break;
            case DrawCommand::Kind::PopTarget:
                if (targets_.size() > openBefore) popTarget(command.alpha);
                break;
            case DrawCommand::Kind::PushClip: pushClip(command.clip); break;
            case DrawCommand::Kind::PopClip:
                if (clips_.size() > clipsBefore) popClip();
                break;
        }
    }
    flushQuads();
    if (clips_.size() > clipsBefore) {
        logError("SdlRenderer: %zu clips left open by the draw list", clips_.size() - clipsBefore);
        while (clips_.size() > clipsBefore) popClip();
    }
    if (targets_.size() > openBefore) {
        logError("SdlRenderer: %zu groups left open by the draw list", targets_.size() - openBefore);
        while (targets_.size() > openBefore) popTarget(1);
    }
    freshFrame_ = false;
}

void SdlRenderer::endFrame() {
    flushQuads();
    if (surface_) {
        SDL_RenderFlush(renderer_);
    } else {
        SDL_RenderPresent(renderer_);
    }
    RowBands::getInstance()->rest();
    reportFirstFrame();
    if (warmUp_ && !software_ && frame_ == 1) warmStatesAfterFirstFrame();
}

// --- commands --------------------------------------------------------------------

void SdlRenderer::drawTriangles(const DrawList& list, const DrawCommand& command) {
    const std::size_t indexCount = command.indexCount;
    const Texture* texture = command.texture;
    if (indexCount == 0) return;
    batchFirstVertex_ = command.firstVertex;
    batchEndVertex_ = command.endVertex;
    SDL_Texture* handle = nullptr;
    Upload* upload = nullptr;
    if (texture) {
        upload = deviceTexture(*texture);
        if (!upload) return;
        handle = upload->handle;
    }
    const int blend = batchBlend(command, upload);
    const bool opaque = blend == SDL_BLENDMODE_NONE && command.blend == BlendMode::Normal;
    if (opaque) ++counts_.opaqueBatches;
    usedStates_[static_cast<std::size_t>(stateIndex(blend, sampledOf(texture), offWindow()))] = true;
    const bool quadsInSoftware = software_ && texture;
    // SDL's software copies and triangles keep the asked blend: a rotated copy has transparent corners.
    const auto sdlMode = static_cast<SDL_BlendMode>(quadsInSoftware ? static_cast<int>(sdlBlend(command.blend)) : blend);
    if (handle) {
        SDL_SetTextureBlendMode(handle, sdlMode);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, sdlMode);
    }
    const uint32_t* indices = list.indices().data() + command.firstIndex;
    if (!quadsInSoftware && upload && samplesNearestWhereExact(blend, texture)) {
        drawSampled(*upload, *texture, indices, indexCount);
        return;
    }
    if (upload) setSampling(*upload, texture->isAliased());
    if (!quadsInSoftware) {
        drawGeometry(handle, indices, indexCount);
        return;
    }
    // Quads go one by one as copies where they can; the rest keep their order. The straight
    // ones of an opaque picture are written as they are.
    const BlendMode copyBlend = opaque ? BlendMode::Replace : command.blend;
    pendingIndices_.clear();
    std::size_t i = 0;
    for (; i + 6 <= indexCount; i += 6) {
        const uint32_t* q = indices + i;
        const bool isQuad = q[3] == q[0] && q[4] == q[2];
        if (isQuad) {
            if (!pendingIndices_.empty()) {
                drawGeometry(handle, pendingIndices_.data(), pendingIndices_.size());
                pendingIndices_.clear();
            }
            if (blitQuad(q, *texture, copyBlend) || copyQuad(q, handle, *texture)) continue;
        }
        pendingIndices_.insert(pendingIndices_.end(), q, q + 6);
    }
    pendingIndices_.insert(pendingIndices_.end(), indices + i, indices + indexCount);
    if (!pendingIndices_.empty()) drawGeometry(handle, pendingIndices_.data(), pendingIndices_.size());
}

int SdlRenderer::batchBlend(const DrawCommand& command, const Upload* upload) const {
    const int asked = static_cast<int>(sdlBlend(command.blend));
    if (!opaqueDraws_ || command.blend != BlendMode::Normal || !upload || !upload->opaque) return asked;
    // In a window only once the no-blend state is built, so its first use costs no frame.
    const Sampled sampled = sampledOf(command.texture);
    if (!software_ && !usedStates_[static_cast<std::size_t>(stateIndex(SDL_BLENDMODE_NONE, sampled, offWindow()))])
        return asked;
    for (uint32_t v = command.firstVertex; v < command.endVertex; ++v)
        if (pixelVertices_[v].color.a != 255) return asked;
    return SDL_BLENDMODE_NONE;
}

void SdlRenderer::drawGeometry(SDL_Texture* handle, const uint32_t* indices, std::size_t count) {
    flushQuads();
    // Only the batch's own vertices go to SDL, which walks every vertex it is given.
    const uint32_t first = batchFirstVertex_;
    rebasedIndices_.resize(count);
    for (std::size_t i = 0; i < count; ++i) rebasedIndices_[i] = indices[i] - first;
    const SDL_Vertex* v = pixelVertices_.data() + first;
    const int stride = static_cast<int>(sizeof(SDL_Vertex));
    if (SDL_RenderGeometryRaw(renderer_, handle, &v->position.x, stride, &v->color, stride, &v->tex_coord.x, stride,
                              static_cast<int>(batchEndVertex_ - first), rebasedIndices_.data(),
                              static_cast<int>(count), 4) != 0) {
        logError("SdlRenderer: drawing %zu triangles failed (%s)", count / 3, SDL_GetError());
    }
}

bool SdlRenderer::readQuad(const uint32_t* q, QuadCorners& out) const {
    out.corner[0] = &pixelVertices_[q[0]];
    out.corner[1] = &pixelVertices_[q[1]];
    out.corner[2] = &pixelVertices_[q[2]];
    out.corner[3] = &pixelVertices_[q[5]];
    const SDL_Color c = out.corner[0]->color;
    for (const SDL_Vertex* v : out.corner)
        if (v->color.r != c.r || v->color.g != c.g || v->color.b != c.b || v->color.a != c.a) return false;
    out.color = Color4B(c.r, c.g, c.b, c.a);
    out.uMin = out.uMax = out.corner[0]->tex_coord.x;
    out.vMin = out.vMax = out.corner[0]->tex_coord.y;
    for (const SDL_Vertex* v : out.corner) {
        out.uMin = std::min(out.uMin, v->tex_coord.x);
        out.uMax = std::max(out.uMax, v->tex_coord.x);
        out.vMin = std::min(out.vMin, v->tex_coord.y);
        out.vMax = std::max(out.vMax, v->tex_coord.y);
    }
    return true;
}

struct SdlRenderer::CopyPlacement {
    SDL_Rect source;
    SDL_FRect target;
    double angle = 0;  // degrees, clockwise on screen
    bool flipV = false;
};

bool SdlRenderer::copyQuad(const uint32_t* q, SDL_Texture* handle, const Texture& texture) {
    QuadCorners quad;
    CopyPlacement placement;
    if (!readQuad(q, quad) || !placeCopy(quad, texture, placement)) return false;
    if (placement.source.w > 0 && placement.source.h > 0) submitCopy(handle, placement, quad.color);
    return true;
}

bool SdlRenderer::placeCopy(const QuadCorners& quad, const Texture& texture, CopyPlacement& out) {
    const float uMin = quad.uMin, uMax = quad.uMax, vMin = quad.vMin, vMax = quad.vMax;
    // The corners at the texture's top left (smallest u and v), top right and bottom left.
    const SDL_Vertex* at[2][2] = {{nullptr, nullptr}, {nullptr, nullptr}};  // [v is max][u is max]
    for (const SDL_Vertex* v : quad.corner) {
        const bool uLow = v->tex_coord.x == uMin, uHigh = v->tex_coord.x == uMax;
        const bool vLow = v->tex_coord.y == vMin, vHigh = v->tex_coord.y == vMax;
        if ((uLow == uHigh) || (vLow == vHigh) || at[vHigh][uHigh]) return false;
        at[vHigh][uHigh] = v;
    }
    const SDL_FPoint o = at[0][0]->position;
    const float ax = at[0][1]->position.x - o.x, ay = at[0][1]->position.y - o.y;  // along the texture's x
    const float bx = at[1][0]->position.x - o.x, by = at[1][0]->position.y - o.y;  // along its y
    const float w = std::sqrt(ax * ax + ay * ay), h = std::sqrt(bx * bx + by * by);
    if (w <= 0 || h <= 0) return false;
    // Only rectangles: the two sides square, the fourth corner where they meet.
    const SDL_FPoint far = at[1][1]->position;
    if (std::fabs(ax * bx + ay * by) > 0.01f * w * h || std::fabs(o.x + ax + bx - far.x) > 0.05f ||
        std::fabs(o.y + ay + by - far.y) > 0.05f)
        return false;

    out.angle = std::atan2(ay, ax) * 180.0 / M_PI;
    // With x along `a`, the copy's y runs along (-ay, ax) / w; `b` the other way is a vertical flip.
    out.flipV = (-ay * bx + ax * by) < 0;
    const float texW = static_cast<float>(texture.getPixelsWide()), texH = static_cast<float>(texture.getPixelsHigh());
    const int sx0 = static_cast<int>(std::lround(uMin * texW)), sx1 = static_cast<int>(std::lround(uMax * texW));
    const int sy0 = static_cast<int>(std::lround(vMin * texH)), sy1 = static_cast<int>(std::lround(vMax * texH));
    out.source = SDL_Rect{sx0, sy0, std::max(sx1 - sx0, 0), std::max(sy1 - sy0, 0)};
    const float cx = o.x + (ax + bx) / 2, cy = o.y + (ay + by) / 2;
    out.target = SDL_FRect{cx - w / 2, cy - h / 2, w, h};
    if (out.angle == 0) {
        // Whole pixels for both edges: rounding the corner and the size apart opens a
        // pixel's gap between neighbours that meet at a fraction (a scaled or sliding board).
        const float left = std::round(out.target.x), top = std::round(out.target.y);
        out.target = SDL_FRect{left, top, std::round(out.target.x + w) - left, std::round(out.target.y + h) - top};
    }
    return true;
}

void SdlRenderer::submitCopy(SDL_Texture* handle, const CopyPlacement& placement, Color4B c) {
    flushQuads();
    SDL_SetTextureColorMod(handle, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(handle, c.a);
    const int failed = SDL_RenderCopyExF(renderer_, handle, &placement.source, &placement.target, placement.angle,
                                         nullptr, placement.flipV ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
    SDL_SetTextureColorMod(handle, 255, 255, 255);
    SDL_SetTextureAlphaMod(handle, 255);
    if (failed) logError("SdlRenderer: copying a quad failed (%s)", SDL_GetError());
}

bool SdlRenderer::blitQuad(const uint32_t* q, const Texture& texture, BlendMode blend) {
    QuadCorners read;
    if (!surface_ || !targets_.empty() || !texture.surface() || !readQuad(q, read)) return false;
    const SDL_Vertex* const* corner = read.corner;
    const Color4B c = read.color;
    const float uMin = read.uMin, uMax = read.uMax, vMin = read.vMin, vMax = read.vMax;
    float xMin = corner[0]->position.x, xMax = xMin, yMin = corner[0]->position.y, yMax = yMin;
    for (int k = 0; k < 4; ++k) {
        const SDL_Vertex* v = corner[k];
        xMin = std::min(xMin, v->position.x);
        xMax = std::max(xMax, v->position.x);
        yMin = std::min(yMin, v->position.y);
        yMax = std::max(yMax, v->position.y);
    }
    // Each corner must sit where its texture corner says: u follows x and v follows y, either way.
    bool flipX = false, flipY = false;
    for (int k = 0; k < 4; ++k) {
        const SDL_Vertex* v = corner[k];
        const bool uLow = v->tex_coord.x == uMin, vLow = v->tex_coord.y == vMin;
        if (uLow == (v->tex_coord.x == uMax) || vLow == (v->tex_coord.y == vMax)) return false;
        const bool left = std::fabs(v->position.x - xMin) < 0.01f, right = std::fabs(v->position.x - xMax) < 0.01f;
        const bool top = std::fabs(v->position.y - yMin) < 0.01f, bottom = std::fabs(v->position.y - yMax) < 0.01f;
        if (left == right || top == bottom) return false;
        const bool fx = uLow != left, fy = vLow != top;
        if (k == 0) {
            flipX = fx;
            flipY = fy;
        } else if (fx != flipX || fy != flipY) {
            return false;
        }
    }
    const float texW = static_cast<float>(texture.getPixelsWide()), texH = static_cast<float>(texture.getPixelsHigh());
    SoftwareQuad quad;
    quad.source = texture.surface();
    quad.srcX0 = uMin * texW;
    quad.srcX1 = uMax * texW;
    quad.srcY0 = vMin * texH;
    quad.srcY1 = vMax * texH;
    if (quad.srcX1 - quad.srcX0 < 0.5f || quad.srcY1 - quad.srcY0 < 0.5f) return true;  // less than a texel: nothing to show
    quad.dstX = xMin;
    quad.dstY = yMin;
    quad.dstW = xMax - xMin;
    quad.dstH = yMax - yMin;
    quad.flipX = flipX;
    quad.flipY = flipY;
    quad.tint = c;
    quad.blend = blend;
    quad.nearest = texture.isAliased();
    quad.sourceSerial = texture.serial();
    quad.sourceVersion = texture.version();
    int clip[4] = {0, 0, width_, height_};
    if (!clips_.empty()) {
        const PixelClip& pc = clips_.back();
        clip[0] = pc.x, clip[1] = pc.y, clip[2] = pc.w, clip[3] = pc.h;
    }
    quads_.queue(surface_, clip, quad);
    return true;
}

void SdlRenderer::flushQuads() {
    if (!quads_.hasQueued()) return;
    // What SDL still has queued lies below the held quads, and what it is given next above them.
    SDL_RenderFlush(renderer_);
    quads_.flush();
}

void SdlRenderer::pushTarget() {
    flushQuads();
    SDL_Texture* target = nullptr;
    lastGroupFrame_ = frame_;
    if (!spareTargets_.empty()) {
        target = spareTargets_.back();
        spareTargets_.pop_back();
    } else {
        target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width_, height_);
    }
    if (!target || SDL_SetRenderTarget(renderer_, target) != 0) {
        // Without a target the group draws straight onto what is below.
        logError("SdlRenderer: no offscreen target for a group (%s)", SDL_GetError());
        if (target) SDL_DestroyTexture(target);
        targets_.push_back(nullptr);
        return;
    }
    targets_.push_back(target);
    SDL_RenderSetClipRect(renderer_, nullptr);  // the whole target starts clear
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    applyClip();
}

void SdlRenderer::popTarget(float alpha) {
    flushQuads();
    SDL_Texture* group = targets_.back();
    targets_.pop_back();
    SDL_Texture* below = nullptr;
    for (auto it = targets_.rbegin(); it != targets_.rend() && !below; ++it) below = *it;
    SDL_SetRenderTarget(renderer_, below);
    applyClip();
    if (!group) return;
    SDL_SetTextureBlendMode(group, SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(group, static_cast<Uint8>(alpha * 255.0f + 0.5f));
    SDL_RenderCopy(renderer_, group, nullptr, nullptr);
    spareTargets_.push_back(group);
}

void SdlRenderer::pushClip(const Rect& designRect) {
    // The pixel box around the transformed rectangle, cut to the clip outside it.
    const Rect box = view_.applyToRect(designRect);
    int x0 = static_cast<int>(std::lround(box.minX())), x1 = static_cast<int>(std::lround(box.maxX()));
    int y0 = static_cast<int>(std::lround(box.minY())), y1 = static_cast<int>(std::lround(box.maxY()));
    if (!clips_.empty()) {
        const PixelClip& outer = clips_.back();
        x0 = std::max(x0, outer.x);
        y0 = std::max(y0, outer.y);
        x1 = std::min(x1, outer.x + outer.w);
        y1 = std::min(y1, outer.y + outer.h);
    }
    clips_.push_back(PixelClip{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
    applyClip();
}

void SdlRenderer::popClip() {
    clips_.pop_back();
    applyClip();
}

void SdlRenderer::applyClip() {
    if (clips_.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const PixelClip& c = clips_.back();
    // SDL takes an empty rectangle as "no clip"; an empty clip is a point off the target.
    const SDL_Rect rect = c.w > 0 && c.h > 0 ? SDL_Rect{c.x, c.y, c.w, c.h} : SDL_Rect{-2, -2, 1, 1};
    SDL_RenderSetClipRect(renderer_, &rect);
}

// --- uploads -----------------------------------------------------------------------

SdlRenderer::Upload* SdlRenderer::deviceTexture(const Texture& texture) {
    Upload& upload = uploads_[texture.serial()];
    upload.lastFrame = frame_;
    if (!upload.handle || upload.version != texture.version()) {
        // Pixels dropped after an earlier upload are read again; without them the old copy stays.
        if (!upload.handle && !texture.restorePixels()) return nullptr;
        const PackedPixels* packed = software_ ? nullptr : texture.packedPixels();
        if (packed) {
            if (upload.handle) SDL_DestroyTexture(upload.handle);
            upload.handle = uploadPacked(*packed);
            upload.aliased = !texture.isAliased();
            if (!upload.handle) {
                logError("SdlRenderer: cannot upload the texture %s (%s)", texture.getPath().c_str(), SDL_GetError());
                return nullptr;
            }
            upload.opaque = packed->isOpaque();
            upload.onlyCopy = texture.dropPixels();
        } else if (texture.surface()) {
            if (upload.handle) SDL_DestroyTexture(upload.handle);
            upload.handle = SDL_CreateTextureFromSurface(renderer_, texture.surface());
            if (!upload.handle) {
                logError("SdlRenderer: cannot upload the texture %s (%s)", texture.getPath().c_str(), SDL_GetError());
                return nullptr;
            }
            // A new handle samples as SDL's hint says; setSampling keeps it as the batch asks.
            SDL_SetTextureScaleMode(upload.handle, SDL_ScaleModeLinear);
            upload.aliased = false;
            upload.opaque = isOpaque(texture.surface());
            // The GPU holds the picture now; the file can give it again when the surface is lost.
            upload.onlyCopy = !software_ && texture.dropPixels();
        }
        upload.version = texture.version();
    }
    return upload.handle ? &upload : nullptr;
}

namespace {

// RGBA32 to ARGB8888 (GL's usual upload format), pixel by pixel: SDL's general
// converter takes several times as long, and the first frame of a screen pays for it.
void swapRedBlue(const uint8_t* from, uint8_t* to, std::size_t pixels) {
    for (std::size_t i = 0; i < pixels; ++i) {
        uint32_t p;
        std::memcpy(&p, from + 4 * i, 4);
        p = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
        std::memcpy(to + 4 * i, &p, 4);
    }
}

}  // namespace

SDL_Texture* SdlRenderer::uploadPacked(const PackedPixels& packed) {
    // The format SDL_CreateTextureFromSurface picks: RGBA32 itself where the renderer takes it
    // (a GL driver then copies it as it is, and builds its shaders for the one format sampled),
    // else the first with alpha.
    SDL_RendererInfo info{};
    Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        for (Uint32 i = 0; i < info.num_texture_formats && format != SDL_PIXELFORMAT_RGBA32; ++i) {
            const Uint32 candidate = info.texture_formats[i];
            if (candidate == SDL_PIXELFORMAT_RGBA32 ||
                (format == SDL_PIXELFORMAT_UNKNOWN && !SDL_ISPIXELFORMAT_FOURCC(candidate) &&
                 SDL_ISPIXELFORMAT_ALPHA(candidate)))
                format = candidate;
        }
    }
    if (format == SDL_PIXELFORMAT_UNKNOWN) format = SDL_PIXELFORMAT_RGBA32;
    SDL_Texture* handle =
        SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC, packed.width(), packed.height());
    if (!handle) return nullptr;
    // A band at a time, so the picture is never whole in main memory beside its upload.
    const int pitch = static_cast<int>(packed.rowBytes());
    std::vector<uint8_t> band(packed.bandBytes()), converted(format == SDL_PIXELFORMAT_RGBA32 ? 0 : band.size());
    for (int b = 0; b < packed.bandCount(); ++b) {
        const SDL_Rect rows{0, b * packed.bandRows(), packed.width(), packed.rowsInBand(b)};
        bool ok = packed.unpackBand(b, band.data());
        if (ok && format == SDL_PIXELFORMAT_ARGB8888) {
            swapRedBlue(band.data(), converted.data(), static_cast<std::size_t>(rows.w) * rows.h);
        } else if (ok && !converted.empty()) {
            ok = SDL_ConvertPixels(rows.w, rows.h, SDL_PIXELFORMAT_RGBA32, band.data(), pitch, format,
                                   converted.data(), pitch) == 0;
        }
        if (!ok || SDL_UpdateTexture(handle, &rows, converted.empty() ? band.data() : converted.data(), pitch) != 0) {
            SDL_DestroyTexture(handle);
            return nullptr;
        }
    }
    return handle;
}

bool SdlRenderer::isOpaque(const SDL_Surface* rgba) {
    if (!rgba || rgba->format->format != SDL_PIXELFORMAT_RGBA32) return false;
    // RGBA32 is r, g, b, a in memory: every fourth byte is an alpha.
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        uint8_t all = 255;
        for (int x = 0; x < rgba->w; ++x) all &= row[4 * x + 3];
        if (all != 255) return false;
    }
    return true;
}

void SdlRenderer::dropStaleUploads() {
    // The dead are looked for when a texture went since the last look (and every 60 frames).
    const uint64_t deaths = Texture::deathCount();
    const bool sweep = deaths != seenDeaths_ || frame_ % 60 == 0;
    seenDeaths_ = deaths;
    for (auto it = uploads_.begin(); it != uploads_.end();) {
        const bool stale = frame_ - it->second.lastFrame > kStaleFrames && !it->second.onlyCopy;
        if (stale || (sweep && !Texture::isLive(it->first))) {
            if (it->second.handle) SDL_DestroyTexture(it->second.handle);
            it = uploads_.erase(it);
        } else {
            ++it;
        }
    }
}

// --- output ------------------------------------------------------------------------

bool SdlRenderer::savePng(const std::string& path) {
    flushQuads();
    SDL_RenderFlush(renderer_);
    SDL_Surface* picture = surface_;
    if (!surface_) {
        picture = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
        if (!picture ||
            SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, picture->pixels, picture->pitch) != 0) {
            logError("SdlRenderer: cannot read the window back for %s (%s)", path.c_str(), SDL_GetError());
            if (picture) SDL_FreeSurface(picture);
            return false;
        }
    }
    const bool ok = IMG_SavePNG(picture, path.c_str()) == 0;
    if (!ok) logError("SdlRenderer: cannot write %s (%s)", path.c_str(), IMG_GetError());
    if (picture != surface_) SDL_FreeSurface(picture);
    return ok;
}

}  // namespace tp

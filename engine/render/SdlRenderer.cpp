// SdlRenderer: construction, frames, the draw commands, uploads, PNG output.
#include "engine/render/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>  // IMG_SavePNG

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"

namespace tp {

namespace {

// An upload unused this many frames is freed (its texture may be gone).
constexpr unsigned kStaleFrames = 600;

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
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(renderer, nullptr, window));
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
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(renderer, surface, nullptr));
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface, SDL_Window* window)
    : renderer_(renderer), surface_(surface), window_(window) {
    SDL_GetRendererOutputSize(renderer_, &width_, &height_);
}

SdlRenderer::~SdlRenderer() {
    for (auto& entry : uploads_) SDL_DestroyTexture(entry.second.handle);
    for (SDL_Texture* target : targets_) SDL_DestroyTexture(target);
    for (SDL_Texture* target : spareTargets_) SDL_DestroyTexture(target);
    SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void SdlRenderer::setViewTransform(const AffineTransform& designToPixel) {
    view_ = designToPixel;
    fixedView_ = true;
}

// --- frames --------------------------------------------------------------------

void SdlRenderer::beginFrame(Color4B clearColor) {
    ++frame_;
    if (!fixedView_) view_ = Director::getInstance()->designToPixelTransform();
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    if (width != width_ || height != height_) {
        // Group targets match the output; a resized window needs new ones.
        for (SDL_Texture* target : spareTargets_) SDL_DestroyTexture(target);
        spareTargets_.clear();
        width_ = width;
        height_ = height;
    }
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    SDL_RenderClear(renderer_);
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
    for (const DrawCommand& command : list.commands()) {
        switch (command.kind) {
            case DrawCommand::Kind::Triangles:
                drawTriangles(list, command.firstIndex, command.indexCount, command.texture,
                              static_cast<int>(sdlBlend(command.blend)));
                break;
            case DrawCommand::Kind::PushTarget: pushTarget(); break;
            case DrawCommand::Kind::PopTarget:
                if (targets_.size() > openBefore) popTarget(command.alpha);
                break;
        }
    }
    if (targets_.size() > openBefore) {
        logError("SdlRenderer: %zu groups left open by the draw list", targets_.size() - openBefore);
        while (targets_.size() > openBefore) popTarget(1);
    }
}

void SdlRenderer::endFrame() {
    if (surface_) {
        SDL_RenderFlush(renderer_);
    } else {
        SDL_RenderPresent(renderer_);
    }
    dropStaleUploads();
}

// --- commands --------------------------------------------------------------------

void SdlRenderer::drawTriangles(const DrawList& list, std::size_t firstIndex, std::size_t indexCount,
                                const Texture* texture, int blend) {
    if (indexCount == 0) return;
    SDL_Texture* handle = nullptr;
    if (texture) {
        handle = deviceTexture(*texture);
        if (!handle) return;
        SDL_SetTextureBlendMode(handle, static_cast<SDL_BlendMode>(blend));
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, static_cast<SDL_BlendMode>(blend));
    }
    const SDL_Vertex* v = pixelVertices_.data();
    const int stride = static_cast<int>(sizeof(SDL_Vertex));
    if (SDL_RenderGeometryRaw(renderer_, handle, &v->position.x, stride, &v->color, stride, &v->tex_coord.x, stride,
                              static_cast<int>(pixelVertices_.size()), list.indices().data() + firstIndex,
                              static_cast<int>(indexCount), 4) != 0) {
        logError("SdlRenderer: drawing %zu triangles failed (%s)", indexCount / 3, SDL_GetError());
    }
}

void SdlRenderer::pushTarget() {
    SDL_Texture* target = nullptr;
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
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
}

void SdlRenderer::popTarget(float alpha) {
    SDL_Texture* group = targets_.back();
    targets_.pop_back();
    SDL_Texture* below = nullptr;
    for (auto it = targets_.rbegin(); it != targets_.rend() && !below; ++it) below = *it;
    SDL_SetRenderTarget(renderer_, below);
    if (!group) return;
    SDL_SetTextureBlendMode(group, SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(group, static_cast<Uint8>(alpha * 255.0f + 0.5f));
    SDL_RenderCopy(renderer_, group, nullptr, nullptr);
    spareTargets_.push_back(group);
}

// --- uploads -----------------------------------------------------------------------

SDL_Texture* SdlRenderer::deviceTexture(const Texture& texture) {
    Upload& upload = uploads_[texture.serial()];
    upload.lastFrame = frame_;
    if (upload.handle && upload.version == texture.version()) return upload.handle;
    if (upload.handle) SDL_DestroyTexture(upload.handle);
    upload.handle = SDL_CreateTextureFromSurface(renderer_, texture.surface());
    upload.version = texture.version();
    if (!upload.handle) {
        logError("SdlRenderer: cannot upload the texture %s (%s)", texture.getPath().c_str(), SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureScaleMode(upload.handle, texture.isAliased() ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    return upload.handle;
}

void SdlRenderer::dropStaleUploads() {
    for (auto it = uploads_.begin(); it != uploads_.end();) {
        if (frame_ - it->second.lastFrame > kStaleFrames) {
            if (it->second.handle) SDL_DestroyTexture(it->second.handle);
            it = uploads_.erase(it);
        } else {
            ++it;
        }
    }
}

// --- output ------------------------------------------------------------------------

bool SdlRenderer::savePng(const std::string& path) {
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

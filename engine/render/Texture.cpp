#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>

#include "engine/base/Log.h"

namespace tp {

namespace {
std::atomic<uint64_t> nextSerial{1};
}  // namespace

Texture::Texture() : serial_(nextSerial++) {}

Texture::~Texture() {
    if (surface_) SDL_FreeSurface(surface_);
}

SDL_Surface* Texture::toRgba(SDL_Surface* surface) {
    if (!surface) return nullptr;
    if (surface->format->format == SDL_PIXELFORMAT_RGBA32) return surface;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    return converted;
}

Texture* Texture::createWithSurface(SDL_Surface* surface) {
    auto* texture = new Texture;
    return createWith(texture, texture->replaceSurface(surface));
}

SDL_Surface* Texture::decode(const uint8_t* data, std::size_t size, const std::string& name) {
    SDL_Surface* surface = nullptr;
    if (data && size > 0 && size <= static_cast<std::size_t>(INT32_MAX)) {
        SDL_RWops* stream = SDL_RWFromConstMem(data, static_cast<int>(size));
        surface = stream ? IMG_Load_RW(stream, 1) : nullptr;
    }
    if (!surface) {
        logError("Texture: %s is not a readable PNG or JPEG picture (%s)", name.c_str(), IMG_GetError());
        return nullptr;
    }
    return surface;
}

Texture* Texture::createWithImageData(const uint8_t* data, std::size_t size, const std::string& name) {
    SDL_Surface* surface = decode(data, size, name);
    if (!surface) return nullptr;
    Texture* texture = createWithSurface(surface);
    if (!texture) logError("Texture: cannot convert the pixels of %s (%s)", name.c_str(), SDL_GetError());
    return texture;
}

bool Texture::replaceSurface(SDL_Surface* surface) {
    SDL_Surface* rgba = toRgba(surface);
    if (!rgba || rgba->w <= 0 || rgba->h <= 0) {
        if (rgba) SDL_FreeSurface(rgba);
        return false;
    }
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = rgba;
    width_ = rgba->w;
    height_ = rgba->h;
    ++version_;
    return true;
}

void Texture::setAliased(bool aliased) {
    if (aliased_ == aliased) return;
    aliased_ = aliased;
    ++version_;
}

}  // namespace tp

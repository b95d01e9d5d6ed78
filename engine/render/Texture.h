// Texture: one decoded picture, kept as an RGBA surface in main memory.
//
// Renderers upload it themselves and key their copy by serial() and version(),
// so a texture never holds a handle that a destroyed renderer freed. Sizes
// are in pixels; one texture pixel is one design point.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

struct SDL_Surface;

namespace tp {

class Texture : public Ref {
public:
    // Decodes PNG or JPEG bytes; `name` only labels errors. Null (and a logged
    // error) when the bytes are not a picture.
    static Texture* createWithImageData(const uint8_t* data, std::size_t size, const std::string& name);
    // Decodes PNG or JPEG bytes to a new surface the caller owns; null and a
    // logged error naming `name` when they are not a picture.
    static SDL_Surface* decode(const uint8_t* data, std::size_t size, const std::string& name);
    // Takes ownership of `surface` (any format; converted to RGBA). Null on failure.
    static Texture* createWithSurface(SDL_Surface* surface);
    ~Texture() override;

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(static_cast<float>(width_), static_cast<float>(height_)); }

    // Nearest-neighbour sampling (for seams between tiles); linear by default.
    void setAliased(bool aliased);
    bool isAliased() const { return aliased_; }

    // The file the cache loaded it from, empty for a texture made in memory.
    const std::string& getPath() const { return path_; }
    void setPath(const std::string& path) { path_ = path; }

    // Replaces the pixels (a reload); takes ownership. Renderers upload again.
    bool replaceSurface(SDL_Surface* surface);
    // Asks every renderer to upload the pixels again (the device lost them).
    void invalidate() { ++version_; }

    // RGBA32 pixels, never null for a live texture.
    SDL_Surface* surface() const { return surface_; }
    // Unique for the process's life, never reused.
    uint64_t serial() const { return serial_; }
    // Grows whenever the pixels or the sampling change.
    unsigned version() const { return version_; }

private:
    Texture();
    static SDL_Surface* toRgba(SDL_Surface* surface);

    SDL_Surface* surface_ = nullptr;
    int width_ = 0, height_ = 0;
    bool aliased_ = false;
    std::string path_;
    uint64_t serial_;
    unsigned version_ = 0;
};

}  // namespace tp

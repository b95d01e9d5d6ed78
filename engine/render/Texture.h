// Texture: one decoded picture, kept as an RGBA surface in main memory, or a
// region of another texture (a picture file packed onto an atlas).
//
// Renderers upload it themselves and key their copy by serial() and version(),
// so a texture never holds a handle that a destroyed renderer freed. A window
// renderer may drop the main-memory pixels of a texture read from a file once
// it has them (the cache can read the file again). Sizes are in pixels; one
// texture pixel is one design point.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

struct SDL_Surface;

namespace tp {

class PackedPixels;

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
    // Pixels a decode hands over: a surface, or the same pixels packed (either may be
    // null; a surface wins).
    struct DecodedPixels {
        SDL_Surface* surface = nullptr;
        std::unique_ptr<PackedPixels> packed;
    };
    // A `width` x `height` picture whose pixels are still being decoded:
    // `takePixels` is called once, with true the first time anything needs them,
    // and returns them (the texture then owns them) or nothing, having logged
    // why; with false when the texture goes or is replaced first, so the decode
    // can be dropped (whatever it returns then is freed).
    using PendingPixels = std::function<DecodedPixels(bool wanted)>;
    static Texture* createPending(int width, int height, PendingPixels takePixels);
    // Takes ownership of decoded pixels: a surface (as createWithSurface) or packed ones.
    // Null when there are none.
    static Texture* createWithPixels(DecodedPixels pixels);
    // The rectangle `pixels` (top left, y down, unrotated) of `atlas`, standing
    // for a picture of that size: sprites clip to it and their texture rectangles
    // count from its corner, while drawing uses the atlas. Null if it does not
    // lie inside the atlas.
    static Texture* createRegion(Texture* atlas, const Rect& pixels);
    ~Texture() override;

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(static_cast<float>(width_), static_cast<float>(height_)); }

    // The part of the picture (pixels, top left, y down) outside which every
    // pixel is fully transparent, with a transparent rim of a pixel or more so
    // smoothed edges sample the same texels: sprites drawn 1:1 fill only that.
    // The whole picture unless a sheet said otherwise.
    const Rect& getVisibleRect() const { return visible_; }
    // False (keeping the old one) when `pixels` does not lie inside the picture.
    bool setVisibleRect(const Rect& pixels);

    // Nearest-neighbour sampling (for seams between tiles); linear by default.
    // A region samples as its atlas does.
    void setAliased(bool aliased) { aliased_ = aliased; }
    bool isAliased() const { return aliased_; }

    // The file the cache loaded it from, empty for a texture made in memory.
    const std::string& getPath() const { return path_; }
    void setPath(const std::string& path) { path_ = path; }

    // Replaces the pixels (a reload); takes ownership. Renderers upload again.
    bool replaceSurface(SDL_Surface* surface);
    // Asks every renderer to upload the pixels again (the device lost them).
    void invalidate() { ++version_; }

    // RGBA32 pixels (waiting for a pending decode, unpacking packed ones); null for a
    // region, and once a renderer has dropped them.
    SDL_Surface* surface() const {
        if (takePixels_) takePending();
        if (packed_) unpackWhole();
        return surface_;
    }
    // The pixels while they are still packed as decoded ahead (waiting for a pending
    // decode), so a renderer can upload them a band at a time; null once surface()
    // unpacked them, and for every other texture.
    const PackedPixels* packedPixels() const;
    // Frees the main-memory pixels of a texture that can read its file again
    // (it has a path and is no region); false, keeping them, otherwise. The
    // picture itself does not change, so a renderer may call it on a const one.
    bool dropPixels() const;
    // Keeps the pixels in memory whatever a renderer does (tests read them).
    void setKeepPixels(bool keep) { keepPixels_ = keep; }
    // Decodes dropped pixels again through the reader set below; false (and a
    // logged error) without one or when it fails.
    bool restorePixels() const;
    // How a texture reads its file again (the TextureCache sets it); the reader
    // returns a new surface the caller owns, or null.
    using PixelReader = SDL_Surface* (*)(const std::string& path);
    static void setPixelReader(PixelReader reader);

    // What a renderer uploads and draws with: the atlas of a region, else this.
    bool isRegion() const { return atlas_ != nullptr; }
    const Texture* drawnTexture() const { return atlas_ ? atlas_ : this; }
    // Texture coordinates 0..1 across this texture, as 0..1 across drawnTexture().
    Vec2 toDrawnTexCoord(Vec2 uv) const {
        return atlas_ ? Vec2(atlasU0_ + uv.x * atlasUSpan_, atlasV0_ + uv.y * atlasVSpan_) : uv;
    }
    // Unique for the process's life, never reused.
    uint64_t serial() const { return serial_; }
    // Whether the texture of that serial still exists (renderers free what it left behind).
    static bool isLive(uint64_t serial);
    // How many textures have gone so far: a renderer that saw it change frees their uploads.
    static uint64_t deathCount();
    // Grows whenever the pixels change.
    unsigned version() const { return version_; }

private:
    Texture();
    static SDL_Surface* toRgba(SDL_Surface* surface);
    void takePending(bool wanted = true) const;
    void unpackWhole() const;

    mutable SDL_Surface* surface_ = nullptr;  // dropPixels frees it on a const texture
    mutable std::unique_ptr<PackedPixels> packed_;  // only while there is no surface_
    mutable PendingPixels takePixels_;  // set while the pixels are on their way
    int width_ = 0, height_ = 0;
    Rect visible_;  // set with the size
    Texture* atlas_ = nullptr;  // retained; a region's picture lies on it
    float atlasU0_ = 0, atlasV0_ = 0, atlasUSpan_ = 1, atlasVSpan_ = 1;
    bool keepPixels_ = false;
    bool aliased_ = false;
    std::string path_;
    uint64_t serial_;
    unsigned version_ = 0;
};

}  // namespace tp

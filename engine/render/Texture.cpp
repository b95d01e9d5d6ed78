/*
 * Owns a picture's pixels in one of several states: still being decoded, packed, unpacked as a
 * surface, dropped, or borrowed from an atlas. Readers move it along on demand, so asking for
 * pixels first takes a pending decode and, where a surface is wanted, unpacks it. Serial and
 * version name the content for renderers: only new or invalidated pixels raise the version, while
 * dropping, unpacking and restoring leave it alone. A locked set of live serials and a count of
 * deaths let renderers find uploads whose texture has gone.
 */
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <mutex>
#include <unordered_set>

#include "engine/base/Log.h"
#include "engine/render/PackedPixels.h"

namespace tp {

namespace {
std::atomic<uint64_t> nextSerial{1};
std::atomic<uint64_t> deaths{0};
std::mutex liveMutex;
// Callers hold liveMutex for as long as they use the returned set.
std::unordered_set<uint64_t>& liveSerials() {
    static auto* serials = new std::unordered_set<uint64_t>;  // outlives the textures freed at exit
    return *serials;
}
Texture::PixelReader pixelReader = nullptr;
}  // namespace

void Texture::setPixelReader(PixelReader reader) { pixelReader = reader; }

// Any pixels still held, or on their way, are used before the file is read again. The version
// stays as it is, because the picture is meant to be the same one.
bool Texture::restorePixels() const {
    if (takePixels_) takePending();
    if (surface_ || packed_) return true;
    SDL_Surface* fresh = pixelReader && !path_.empty() ? toRgba(pixelReader(path_)) : nullptr;
    // Regions, texture coordinates and the visible rectangle rest on the old size, so a file that
    // now has another size is refused.
    if (!fresh || fresh->w != width_ || fresh->h != height_) {
        if (fresh) SDL_FreeSurface(fresh);
        logError("Texture: cannot read the pixels of %s again", path_.empty() ? "(a picture made in memory)" : path_.c_str());
        return false;
    }
    surface_ = fresh;
    return true;
}

Texture::Texture() : serial_(nextSerial++) {
    std::lock_guard<std::mutex> lock(liveMutex);
    liveSerials().insert(serial_);
}

bool Texture::isLive(uint64_t serial) {
    std::lock_guard<std::mutex> lock(liveMutex);
    return liveSerials().count(serial) != 0;
}

// Relaxed is enough for a bare counter; the set of serials has its own lock.
uint64_t Texture::deathCount() { return deaths.load(std::memory_order_relaxed); }

Texture::~Texture() {
    {
        std::lock_guard<std::mutex> lock(liveMutex);
        liveSerials().erase(serial_);
    }
    // Counted after the serial is erased. The other way round, a renderer could see the count
    // move, still find the serial live, and have no later change to make it look again.
    ++deaths;
    if (takePixels_) takePending(false);  // pixels nobody drew: the decode may stop
    if (surface_) SDL_FreeSurface(surface_);
    if (atlas_) atlas_->release();
}

// Consumes its argument: the result is the same surface or a converted one, and the input is freed
// even when the conversion fails.
SDL_Surface* Texture::toRgba(SDL_Surface* surface) {
    if (!surface) return nullptr;
    if (surface->format->format == SDL_PIXELFORMAT_RGBA32) return surface;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    return converted;
}

// The surface is taken over on failure too, so a caller that gets null must not free it.
Texture* Texture::createWithSurface(SDL_Surface* surface) {
    auto* texture = new Texture;
    return createWith(texture, texture->replaceSurface(surface));
}

SDL_Surface* Texture::decode(const uint8_t* data, std::size_t size, const std::string& name) {
    SDL_Surface* surface = nullptr;
    // SDL takes the length as an int, so larger sizes are turned away before the cast.
    if (data && size > 0 && size <= static_cast<std::size_t>(INT32_MAX)) {
        SDL_RWops* stream = SDL_RWFromConstMem(data, static_cast<int>(size));
        // The 1 has SDL_image close the stream, whether or not the picture loads.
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
    if (atlas_) {
        // A region has no pixels of its own: its atlas is reloaded instead.
        if (surface) SDL_FreeSurface(surface);
        return false;
    }
    if (takePixels_) takePending(false);  // the new pixels win over a decode still on its way
    SDL_Surface* rgba = toRgba(surface);
    if (!rgba || rgba->w <= 0 || rgba->h <= 0) {
        if (rgba) SDL_FreeSurface(rgba);
        return false;
    }
    // The old surface goes only now, so a failed conversion leaves surface, packed pixels, size
    // and version as they were.
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = rgba;
    packed_.reset();
    visible_ = Rect(0, 0, static_cast<float>(rgba->w), static_cast<float>(rgba->h));  // new pixels, nothing known of them
    width_ = rgba->w;
    height_ = rgba->h;
    ++version_;
    return true;
}

// The size must be known up front, since layout and regions use it before the decode is done;
// takePending holds the pixels to it.
Texture* Texture::createPending(int width, int height, PendingPixels takePixels) {
    if (width <= 0 || height <= 0 || !takePixels) return nullptr;
    auto* texture = new Texture;
    texture->width_ = width;
    texture->height_ = height;
    texture->visible_ = Rect(0, 0, static_cast<float>(width), static_cast<float>(height));
    texture->takePixels_ = std::move(takePixels);
    texture->autorelease();
    return texture;
}

void Texture::takePending(bool wanted) const {
    // Moved out and cleared before the call, so the function runs once and a nested request for
    // pixels does not start it again.
    PendingPixels take = std::move(takePixels_);
    takePixels_ = nullptr;
    DecodedPixels pixels = take(wanted);
    SDL_Surface* rgba = toRgba(pixels.surface);
    if (rgba) pixels.packed.reset();
    if (!wanted) {
        if (rgba) SDL_FreeSurface(rgba);
        return;
    }
    // With no pixels at all the texture's own size is used, so the check below passes quietly and
    // both pixel members stay null.
    const int w = rgba ? rgba->w : pixels.packed ? pixels.packed->width() : width_;
    const int h = rgba ? rgba->h : pixels.packed ? pixels.packed->height() : height_;
    if (w != width_ || h != height_) {
        logError("Texture: %s decoded at %dx%d, not the %dx%d its header gave", path_.c_str(), w, h, width_, height_);
        if (rgba) SDL_FreeSurface(rgba);
        return;
    }
    surface_ = rgba;
    packed_ = std::move(pixels.packed);
}

// A surface wins over packed pixels, which are then freed with the parameter.
Texture* Texture::createWithPixels(DecodedPixels pixels) {
    if (pixels.surface || !pixels.packed) return pixels.surface ? createWithSurface(pixels.surface) : nullptr;
    auto* texture = new Texture;
    texture->width_ = pixels.packed->width();
    texture->height_ = pixels.packed->height();
    texture->visible_ = Rect(0, 0, static_cast<float>(texture->width_), static_cast<float>(texture->height_));
    texture->packed_ = std::move(pixels.packed);
    texture->autorelease();
    return texture;
}

const PackedPixels* Texture::packedPixels() const {
    if (takePixels_) takePending();
    return packed_.get();
}

// Needs packed_ to be set. The packed form is given up even if unpacking fails, leaving no pixels
// until they are restored or replaced.
void Texture::unpackWhole() const {
    std::unique_ptr<PackedPixels> packed = std::move(packed_);
    surface_ = packed->unpack();
    if (!surface_) logError("Texture: cannot unpack the pixels of %s", path_.c_str());
}

Texture* Texture::createRegion(Texture* atlas, const Rect& pixels) {
    // An atlas may not be a region itself, so drawnTexture() reaches the real picture in one step.
    if (!atlas || atlas->isRegion() || pixels.minX() < 0 || pixels.minY() < 0 || pixels.size.width <= 0 ||
        pixels.size.height <= 0 || pixels.maxX() > atlas->width_ || pixels.maxY() > atlas->height_) {
        logError("Texture: a region (%g, %g, %g x %g) does not lie inside its atlas %s", pixels.minX(),
                 pixels.minY(), pixels.size.width, pixels.size.height, atlas ? atlas->path_.c_str() : "(none)");
        return nullptr;
    }
    auto* region = new Texture;
    region->atlas_ = atlas;
    atlas->retain();
    region->width_ = static_cast<int>(pixels.size.width);
    region->height_ = static_cast<int>(pixels.size.height);
    region->visible_ = Rect(0, 0, static_cast<float>(region->width_), static_cast<float>(region->height_));
    const float w = static_cast<float>(atlas->width_), h = static_cast<float>(atlas->height_);
    // In a 256 x 128 atlas, a 32 x 32 region at (64, 32) starts at (0.25, 0.25) and spans 0.125 by
    // 0.25, so its centre maps to (0.3125, 0.375).
    region->atlasU0_ = pixels.minX() / w;
    region->atlasV0_ = pixels.minY() / h;
    region->atlasUSpan_ = pixels.size.width / w;
    region->atlasVSpan_ = pixels.size.height / h;
    region->autorelease();
    return region;
}

bool Texture::setVisibleRect(const Rect& pixels) {
    // Zero width or height is accepted, which leaves nothing visible.
    if (pixels.minX() < 0 || pixels.minY() < 0 || pixels.size.width < 0 || pixels.size.height < 0 ||
        pixels.maxX() > static_cast<float>(width_) || pixels.maxY() > static_cast<float>(height_))
        return false;
    visible_ = pixels;
    return true;
}

bool Texture::dropPixels() const {
    if (takePixels_) takePending();
    // Refuses whatever could not be read back from a file, and also returns false when there is
    // nothing to drop.
    if ((!surface_ && !packed_) || keepPixels_ || path_.empty() || atlas_) return false;
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = nullptr;
    packed_.reset();
    return true;
}

}  // namespace tp

// PackedPixels: what both builds share, whether the bands are packed or kept as they are.
#include "engine/render/PackedPixels.h"

#include <SDL.h>

namespace tp {

std::unique_ptr<PackedPixels> PackedPixels::withShapeOf(const SDL_Surface* rgba) {
    if (!rgba || !rgba->pixels || rgba->format->format != SDL_PIXELFORMAT_RGBA32 || rgba->w <= 0 || rgba->h <= 0)
        return nullptr;
    std::unique_ptr<PackedPixels> packed(new PackedPixels);
    packed->width_ = rgba->w;
    packed->height_ = rgba->h;
    // A width of 1024 gives 64 rows; beyond 65536 the division gives 0, raised to 1 so that loops
    // stepping by bandRows_ advance.
    packed->bandRows_ = static_cast<int>(std::max<std::size_t>(1, kBandPixels / static_cast<std::size_t>(rgba->w)));
    return packed;
}

SDL_Surface* PackedPixels::unpack() const {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    // With no row padding, bands unpack straight into the surface; otherwise they go through a
    // buffer and are copied row by row to the surface's pitch.
    const bool tight = static_cast<std::size_t>(surface->pitch) == rowBytes();
    std::vector<uint8_t> band(tight ? 0 : bandBytes());
    for (int b = 0; b < bandCount(); ++b) {
        // Every band before the last is full, so band b starts at row b * bandRows_.
        auto* rows = static_cast<uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(b) * bandRows_ * surface->pitch;
        if (!unpackBand(b, tight ? rows : band.data())) {
            // A half-filled surface is never handed out.
            SDL_FreeSurface(surface);
            return nullptr;
        }
        for (int r = 0; !tight && r < rowsInBand(b); ++r)
            std::copy(band.begin() + static_cast<std::ptrdiff_t>(r * rowBytes()),
                      band.begin() + static_cast<std::ptrdiff_t>((r + 1) * rowBytes()), rows + r * surface->pitch);
    }
    return surface;
}

}  // namespace tp

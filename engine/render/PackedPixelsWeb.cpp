// The browser build links no LZ4: its bands are kept as they are, so a picture
// still uploads a band at a time but costs its full size while it waits.
#include "engine/render/PackedPixels.h"

#include <SDL.h>

#include <algorithm>

namespace tp {

std::unique_ptr<PackedPixels> PackedPixels::pack(const SDL_Surface* rgba) {
    std::unique_ptr<PackedPixels> packed = withShapeOf(rgba);
    if (!packed) return nullptr;
    const std::size_t rowBytes = packed->rowBytes();
    packed->data_.reserve(rowBytes * static_cast<std::size_t>(rgba->h));
    bool opaque = true;
    for (int y = 0; y < rgba->h; ++y) {
        if (y % packed->bandRows_ == 0) packed->bandStarts_.push_back(packed->data_.size());
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        packed->data_.insert(packed->data_.end(), row, row + rowBytes);
        for (std::size_t i = 3; i < rowBytes; i += 4) opaque = opaque && row[i] == 255;
    }
    packed->opaque_ = opaque;
    return packed;
}

bool PackedPixels::unpackBand(int band, uint8_t* out) const {
    if (!out || band < 0 || band >= bandCount()) return false;
    const std::size_t start = bandStarts_[static_cast<std::size_t>(band)];
    std::copy(data_.begin() + static_cast<std::ptrdiff_t>(start),
              data_.begin() + static_cast<std::ptrdiff_t>(start + static_cast<std::size_t>(rowsInBand(band)) * rowBytes()), out);
    return true;
}

}  // namespace tp

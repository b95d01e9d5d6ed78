// PackedPixels: each band packed on its own with LZ4.
#include "engine/render/PackedPixels.h"

#include <SDL.h>
#include <lz4.h>

#include <algorithm>

namespace tp {

namespace {

// ANDs the alpha bytes together (every fourth byte, from offset 3), so a single value below 255
// leaves a cleared bit: 255 & 254 is 254.
bool rowsOpaque(const uint8_t* rows, std::size_t bytes) {
    uint8_t all = 255;
    for (std::size_t i = 3; i < bytes; i += 4) all &= rows[i];
    return all == 255;
}

}  // namespace

std::unique_ptr<PackedPixels> PackedPixels::pack(const SDL_Surface* rgba) {
    std::unique_ptr<PackedPixels> packed = withShapeOf(rgba);
    if (!packed) return nullptr;
    const std::size_t rowBytes = packed->rowBytes();
    // Bands of very wide pictures are one row whatever its length, so the size is checked before
    // LZ4's int parameters are filled from it.
    if (packed->bandBytes() > static_cast<std::size_t>(LZ4_MAX_INPUT_SIZE)) return nullptr;
    std::vector<uint8_t> band(packed->bandBytes());
    std::vector<uint8_t>& data = packed->data_;
    bool opaque = true;
    for (int first = 0; first < rgba->h; first += packed->bandRows_) {
        // The last band takes what remains: at width 1000 a band is 65 rows, so a height of 100
        // gives 65 and 35.
        const int rows = std::min(packed->bandRows_, rgba->h - first);
        // Surfaces may pad their rows; bands are tight.
        for (int r = 0; r < rows; ++r) {
            const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(first + r) * rgba->pitch;
            std::copy(row, row + rowBytes, band.begin() + static_cast<std::ptrdiff_t>(r * rowBytes));
        }
        const int bytes = static_cast<int>(rows * rowBytes);
        // Once one band has shown transparency, the later ones are not scanned.
        opaque = opaque && rowsOpaque(band.data(), static_cast<std::size_t>(bytes));
        const std::size_t start = data.size();
        // Room for LZ4's worst case, since incompressible rows can grow; the resize after packing
        // cuts it back, so the next band starts right behind this one.
        data.resize(start + static_cast<std::size_t>(LZ4_compressBound(bytes)));
        const int written = LZ4_compress_default(reinterpret_cast<const char*>(band.data()),
                                                 reinterpret_cast<char*>(data.data() + start), bytes,
                                                 static_cast<int>(data.size() - start));
        if (written <= 0) return nullptr;
        data.resize(start + static_cast<std::size_t>(written));
        packed->bandStarts_.push_back(start);
    }
    data.shrink_to_fit();  // the bound each band reserved is not kept
    packed->opaque_ = opaque;
    return packed;
}

bool PackedPixels::unpackBand(int band, uint8_t* out) const {
    if (!out || band < 0 || band >= bandCount()) return false;
    const std::size_t start = bandStarts_[static_cast<std::size_t>(band)];
    // No lengths are stored: a band ends where the next begins, and the last at the end of data_.
    const std::size_t end = band + 1 < bandCount() ? bandStarts_[static_cast<std::size_t>(band) + 1] : data_.size();
    const int bytes = static_cast<int>(static_cast<std::size_t>(rowsInBand(band)) * rowBytes());
    const int got = LZ4_decompress_safe(reinterpret_cast<const char*>(data_.data() + start), reinterpret_cast<char*>(out),
                                        static_cast<int>(end - start), bytes);
    // LZ4 returns a negative number for malformed input, and a short result fails here as well.
    return got == bytes;
}

}  // namespace tp

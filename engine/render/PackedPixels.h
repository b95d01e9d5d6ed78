// PackedPixels: an RGBA32 picture kept packed in bands of rows while it waits for
// its first upload.
//
// A picture decoded ahead may wait seconds for the screen that draws it; packed, a
// sprite sheet that is mostly transparent costs a ninth of its pixels. Each band
// unpacks on its own, so a renderer can upload the picture a band at a time and
// never holds it whole twice.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct SDL_Surface;

namespace tp {

class PackedPixels {
public:
    // Packs the pixels of an RGBA32 surface (the surface stays the caller's); null when
    // it is no RGBA32 picture or packing fails.
    static std::unique_ptr<PackedPixels> pack(const SDL_Surface* rgba);

    int width() const { return width_; }
    int height() const { return height_; }
    // True when no pixel has an alpha below 255.
    bool isOpaque() const { return opaque_; }
    // Rows in each band (the last one may have fewer) and how many bands there are.
    int bandRows() const { return bandRows_; }
    int bandCount() const { return static_cast<int>(bandStarts_.size()); }
    int rowsInBand(int band) const {
        return band < 0 || band >= bandCount() ? 0 : std::min(bandRows_, height_ - band * bandRows_);
    }
    // Bytes one full band unpacks to: the size of the buffer unpackBand writes.
    std::size_t bandBytes() const { return static_cast<std::size_t>(bandRows_) * rowBytes(); }
    std::size_t rowBytes() const { return static_cast<std::size_t>(width_) * 4; }
    // What the packed picture holds in memory.
    std::size_t packedBytes() const { return data_.capacity(); }

    // Writes band `band`'s rows, tightly packed (rowBytes() apart), to `out`; false for
    // a band that does not exist or does not unpack to its size.
    bool unpackBand(int band, uint8_t* out) const;
    // The whole picture as a new RGBA32 surface the caller owns; null on failure.
    SDL_Surface* unpack() const;

private:
    PackedPixels() = default;
    // An empty PackedPixels of the surface's size and bands; null for what pack refuses.
    static std::unique_ptr<PackedPixels> withShapeOf(const SDL_Surface* rgba);
    // About 256 KB a band: small enough that a renderer's band buffer costs little,
    // large enough that LZ4 finds a picture's long runs.
    static constexpr std::size_t kBandPixels = 64 * 1024;

    int width_ = 0, height_ = 0, bandRows_ = 0;
    bool opaque_ = false;
    std::vector<uint8_t> data_;
    std::vector<std::size_t> bandStarts_;  // where each band's bytes begin in data_
};

}  // namespace tp

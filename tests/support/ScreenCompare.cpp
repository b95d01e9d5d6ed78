/*
 * Measures how far apart two PNG files are, as a share of the whole picture and as the count in
 * the worst tile. Both files are converted to one four-byte layout, a first pass counts differing
 * pixels per tile, and a second picks the worst tile. The reference check finds the stored picture
 * and, in update mode, overwrites it after measuring. Whether the figures are good enough is
 * decided by matches().
 */
#include "support/ScreenCompare.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

// Null when the file cannot be read; otherwise the caller frees the surface. RGBA32 means the
// bytes R, G, B, A in that order on every platform, which the byte-wise comparison relies on.
SDL_Surface* loadRgba(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    return rgba;
}

}  // namespace

ScreenDifference compareWithReference(const std::string& shotPath, const std::string& referenceName,
                                      int channelThreshold) {
    const std::string reference = std::string(TUMBLEPLUM_TEST_FIXTURES) + "/screens/" + referenceName;
    const char* update = std::getenv("TUMBLEPLUM_UPDATE_SCREENSHOTS");
    // Only the exact value 1 turns updating on; unset, empty or 0 compares as usual.
    if (!update || std::strcmp(update, "1") != 0) return comparePictures(shotPath, reference, channelThreshold);
    // Against the old reference first, so the note tells how far the new one moved.
    ScreenDifference result = comparePictures(shotPath, reference, channelThreshold);
    std::filesystem::create_directories(std::filesystem::path(reference).parent_path());
    std::filesystem::copy_file(shotPath, reference, std::filesystem::copy_options::overwrite_existing);
    // Keeps matches() false even when the new picture equals the old one.
    result.updated = true;
    result.message = "wrote " + reference + " (against the old one: " +
                     (result.loaded ? result.describe() : result.message) +
                     "); look at it, then rerun without TUMBLEPLUM_UPDATE_SCREENSHOTS to check";
    return result;
}

std::string ScreenDifference::describe() const {
    char text[160];
    std::snprintf(text, sizeof text, "%.3f %% of pixels differ; worst tile at (%d, %d) has %d of %d", differentShare * 100,
                  worstTileX, worstTileY, worstTile, kTile * kTile);
    return text;
}

ScreenDifference comparePictures(const std::string& shotPath, const std::string& reference, int channelThreshold) {
    ScreenDifference result;
    SDL_Surface* shot = loadRgba(shotPath);
    SDL_Surface* ref = loadRgba(reference);
    if (!shot || !ref || shot->w != ref->w || shot->h != ref->h) {
        result.message = !shot ? "cannot read " + shotPath : !ref ? "cannot read " + reference : "sizes differ";
    } else {
        // Rounded up so that a partial tile at the edge counts: 600 pixels give 615 / 16 = 38
        // tiles, the last one 8 pixels wide.
        const int tilesAcross = (shot->w + ScreenDifference::kTile - 1) / ScreenDifference::kTile;
        const int tilesDown = (shot->h + ScreenDifference::kTile - 1) / ScreenDifference::kTile;
        std::vector<int> tiles(static_cast<std::size_t>(tilesAcross) * tilesDown, 0);
        long different = 0;
        for (int y = 0; y < shot->h; ++y) {
            const auto* a = static_cast<const Uint8*>(shot->pixels) + y * shot->pitch;
            const auto* b = static_cast<const Uint8*>(ref->pixels) + y * ref->pitch;
            for (int x = 0; x < shot->w; ++x) {
                for (int c = 0; c < 4; ++c) {
                    // At a threshold of 40, a channel off by 40 passes and one off by 41 counts,
                    // alpha included. The break counts a pixel once, however many channels differ.
                    if (std::abs(a[4 * x + c] - b[4 * x + c]) > channelThreshold) {
                        ++different;
                        ++tiles[static_cast<std::size_t>(y / ScreenDifference::kTile) * tilesAcross +
                                x / ScreenDifference::kTile];
                        break;
                    }
                }
            }
        }
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            // On a tie the first tile in row order stays; identical pictures leave 0 at (0, 0).
            if (tiles[i] <= result.worstTile) continue;
            result.worstTile = tiles[i];
            // With 40 tiles across, index 75 is column 35 of row 1, so its corner is (560, 16).
            result.worstTileX = static_cast<int>(i % tilesAcross) * ScreenDifference::kTile;
            result.worstTileY = static_cast<int>(i / tilesAcross) * ScreenDifference::kTile;
        }
        result.loaded = true;
        result.differentShare = static_cast<double>(different) / (static_cast<double>(shot->w) * shot->h);
    }
    if (shot) SDL_FreeSurface(shot);
    if (ref) SDL_FreeSurface(ref);
    return result;
}

#include "support/ScreenCompare.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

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
    if (update && std::strcmp(update, "1") == 0) {
        std::filesystem::create_directories(std::filesystem::path(reference).parent_path());
        std::filesystem::copy_file(shotPath, reference, std::filesystem::copy_options::overwrite_existing);
    }
    return comparePictures(shotPath, reference, channelThreshold);
}

ScreenDifference comparePictures(const std::string& shotPath, const std::string& reference, int channelThreshold) {
    ScreenDifference result;
    SDL_Surface* shot = loadRgba(shotPath);
    SDL_Surface* ref = loadRgba(reference);
    if (!shot || !ref || shot->w != ref->w || shot->h != ref->h) {
        result.message = !shot ? "cannot read " + shotPath : !ref ? "cannot read " + reference : "sizes differ";
    } else {
        long different = 0;
        for (int y = 0; y < shot->h; ++y) {
            const auto* a = static_cast<const Uint8*>(shot->pixels) + y * shot->pitch;
            const auto* b = static_cast<const Uint8*>(ref->pixels) + y * ref->pitch;
            for (int x = 0; x < shot->w * 4; x += 4) {
                for (int c = 0; c < 4; ++c) {
                    if (std::abs(a[x + c] - b[x + c]) > channelThreshold) {
                        ++different;
                        break;
                    }
                }
            }
        }
        result.loaded = true;
        result.differentShare = static_cast<double>(different) / (static_cast<double>(shot->w) * shot->h);
    }
    if (shot) SDL_FreeSurface(shot);
    if (ref) SDL_FreeSurface(ref);
    return result;
}

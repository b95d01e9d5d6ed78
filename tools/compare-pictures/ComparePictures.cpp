// compare-pictures SHOT.png REFERENCE.png...: the picture tests' comparison (tests/support/
// ScreenCompare) for programs outside GoogleTest, such as the browser test. A scene that
// moves (a fading prompt) is given as several references, its frames over one cycle, and
// the shot matches when it matches any of them. --ignore X,Y,W,H leaves out one rectangle
// whose difference the caller knows and names. Exit 0 on a match within the same per-tile
// allowances, 1 when none matches, 2 when a picture cannot be read or the sizes differ.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>

#include <filesystem>

#include "support/ScreenCompare.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: compare-pictures [--threshold N] [--ignore X,Y,W,H] SHOT.png REFERENCE.png...\n");
    return 2;
}

// A copy of `path` with `area` (pixels, top-left origin) painted one colour, so a region whose
// difference is known and named by the caller counts in neither picture; `path` itself if unreadable.
std::string withAreaBlanked(const std::string& path, const SDL_Rect& area, int index) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return path;  // the comparison then names the unreadable file
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return path;
    SDL_FillRect(rgba, &area, SDL_MapRGBA(rgba->format, 255, 0, 255, 255));
    const std::string out = (std::filesystem::temp_directory_path() /
                             ("compare-pictures-" + std::to_string(getpid()) + "-" + std::to_string(index) + ".png"))
                                .string();
    const bool saved = IMG_SavePNG(rgba, out.c_str()) == 0;
    SDL_FreeSurface(rgba);
    return saved ? out : path;
}

}  // namespace

int main(int argc, char** argv) {
    int threshold = 40;
    SDL_Rect ignore{0, 0, 0, 0};
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--threshold") == 0 && i + 1 < argc) {
            char* end = nullptr;
            const long value = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || value < 0 || value > 255) return usage();
            threshold = static_cast<int>(value);
        } else if (std::strcmp(argv[i], "--ignore") == 0 && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%d,%d,%d,%d", &ignore.x, &ignore.y, &ignore.w, &ignore.h) != 4 || ignore.w <= 0 ||
                ignore.h <= 0)
                return usage();
        } else if (argv[i][0] == '-') {
            return usage();
        } else {
            paths.push_back(argv[i]);
        }
    }
    if (paths.size() < 2) return usage();
    // With --ignore the pictures compared are blanked copies, removed again at the end.
    std::vector<std::string> compared = paths;
    if (ignore.w > 0)
        for (std::size_t i = 0; i < paths.size(); ++i) compared[i] = withAreaBlanked(paths[i], ignore, static_cast<int>(i));
    // The closest reference: a match, else the one with the fewest differing pixels in its worst tile.
    std::size_t closest = 0;
    ScreenDifference best;
    for (std::size_t i = 1; i < paths.size(); ++i) {
        const ScreenDifference difference = comparePictures(compared[0], compared[i], threshold);
        if (!difference.loaded) {
            best = difference;
            closest = 0;
            break;
        }
        if (closest == 0 || difference.matches() > best.matches() ||
            (difference.matches() == best.matches() && difference.worstTile < best.worstTile)) {
            best = difference;
            closest = i;
        }
        if (best.matches()) break;
    }
    for (std::size_t i = 0; i < paths.size(); ++i)
        if (compared[i] != paths[i]) std::filesystem::remove(compared[i]);
    if (!best.loaded) {
        std::printf("compare-pictures: %s\n", best.message.c_str());
        return 2;
    }
    std::printf("%s %s: %s\n", best.matches() ? "matches" : "differs from", paths[closest].c_str(),
                best.describe().c_str());
    return best.matches() ? 0 : 1;
}

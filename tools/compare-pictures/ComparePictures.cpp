// compare-pictures SHOT.png REFERENCE.png...: the picture tests' comparison (tests/support/
// ScreenCompare) for programs outside GoogleTest, such as the browser test. A scene that
// moves (a fading prompt) is given as several references, its frames over one cycle, and
// the shot matches when it matches any of them. Exit 0 on a match within the same per-tile
// allowances, 1 when none matches, 2 when a picture cannot be read or the sizes differ.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/ScreenCompare.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: compare-pictures [--threshold N] SHOT.png REFERENCE.png...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int threshold = 40;
    std::vector<const char*> paths;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--threshold") == 0 && i + 1 < argc) {
            char* end = nullptr;
            const long value = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || value < 0 || value > 255) return usage();
            threshold = static_cast<int>(value);
        } else if (argv[i][0] == '-') {
            return usage();
        } else {
            paths.push_back(argv[i]);
        }
    }
    if (paths.size() < 2) return usage();
    // The closest reference: a match, else the one with the fewest differing pixels in its worst tile.
    const char* closest = nullptr;
    ScreenDifference best;
    for (std::size_t i = 1; i < paths.size(); ++i) {
        const ScreenDifference difference = comparePictures(paths[0], paths[i], threshold);
        if (!difference.loaded) {
            std::printf("compare-pictures: %s\n", difference.message.c_str());
            return 2;
        }
        if (!closest || difference.matches() > best.matches() ||
            (difference.matches() == best.matches() && difference.worstTile < best.worstTile)) {
            best = difference;
            closest = paths[i];
        }
        if (best.matches()) break;
    }
    std::printf("%s %s: %s\n", best.matches() ? "matches" : "differs from", closest, best.describe().c_str());
    return best.matches() ? 0 : 1;
}

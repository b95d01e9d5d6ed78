// compare-pictures A.png B.png: the picture tests' comparison (tests/support/ScreenCompare)
// for programs outside GoogleTest, such as the browser test. Exit 0 when the two match
// within the same per-tile allowances, 1 when they differ, 2 when one cannot be read.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/ScreenCompare.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: compare-pictures [--threshold N] A.png B.png\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int threshold = 40;
    const char* paths[2] = {nullptr, nullptr};
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--threshold") == 0 && i + 1 < argc) {
            char* end = nullptr;
            const long value = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || value < 0 || value > 255) return usage();
            threshold = static_cast<int>(value);
        } else if (argv[i][0] == '-' || count == 2) {
            return usage();
        } else {
            paths[count++] = argv[i];
        }
    }
    if (count != 2) return usage();
    const ScreenDifference difference = comparePictures(paths[0], paths[1], threshold);
    if (!difference.loaded) {
        std::printf("compare-pictures: %s\n", difference.message.c_str());
        return 2;
    }
    std::printf("%s: %s\n", difference.matches() ? "match" : "differ", difference.describe().c_str());
    return difference.matches() ? 0 : 1;
}

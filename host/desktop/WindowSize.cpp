#include "host/desktop/WindowSize.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kDesignWidth = 640, kDesignHeight = 1136;
// What the title bar, the borders and a panel may take of the usable area.
constexpr double kHeightShare = 0.92, kWidthShare = 0.98;
// Smaller than this the board's pieces are no longer tappable.
constexpr int kSmallestHeight = 320;
}  // namespace

WindowSize WindowSize::fit(int usableWidth, int usableHeight) {
    if (usableWidth <= 0 || usableHeight <= 0) return {kDesignWidth, kDesignHeight};
    const double scale = std::min({1.0, usableWidth * kWidthShare / kDesignWidth,
                                   usableHeight * kHeightShare / kDesignHeight});
    const int height = std::max(kSmallestHeight, static_cast<int>(std::lround(kDesignHeight * scale)));
    // The width follows the height, so the shape stays the design's.
    return {static_cast<int>(std::lround(height * double(kDesignWidth) / kDesignHeight)), height};
}

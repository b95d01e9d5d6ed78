#include "host/desktop/WindowSize.h"

#include <algorithm>
#include <cmath>

#include "Classes/shell/DesignSize.h"

namespace {
// The design area in whole pixels, which is the largest the window opens.
constexpr int kFullWidth = static_cast<int>(kDesignWidth), kFullHeight = static_cast<int>(kDesignHeight);
// What the title bar, the borders and a panel may take of the usable area.
constexpr double kHeightShare = 0.92, kWidthShare = 0.98;
// Smaller than this the board's pieces are no longer tappable.
constexpr int kSmallestHeight = 320;
}  // namespace

WindowSize WindowSize::fit(int usableWidth, int usableHeight) {
    if (usableWidth <= 0 || usableHeight <= 0) return {kFullWidth, kFullHeight};
    const double scale = std::min({1.0, usableWidth * kWidthShare / kFullWidth,
                                   usableHeight * kHeightShare / kFullHeight});
    const int height = std::max(kSmallestHeight, static_cast<int>(std::lround(kFullHeight * scale)));
    // The width follows the height, so the shape stays the design's.
    return {static_cast<int>(std::lround(height * double(kFullWidth) / kFullHeight)), height};
}

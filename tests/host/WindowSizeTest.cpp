// The window's first size: the design's shape, fitted to the display.
#include "host/desktop/WindowSize.h"

#include <gtest/gtest.h>

TEST(WindowSize, TheDesignsShapeFitsTheDisplayWithRoomForATitleBar) {
    struct Case { int usableW, usableH, width, height; };
    const Case cases[] = {
        {1920, 1080, 560, 994},   // a laptop: 92 % of the height
        {1366, 728, 377, 670},
        {3840, 2160, 640, 1136},  // never larger than the design's own size
        {1280, 1280, 640, 1136},
        {400, 2000, 392, 696},    // a narrow display: the width decides
        {300, 200, 180, 320},     // the smallest size that still plays
        {0, 0, 640, 1136},        // no display known
    };
    for (const Case& c : cases) {
        const WindowSize size = WindowSize::fit(c.usableW, c.usableH);
        EXPECT_EQ(size.width, c.width) << c.usableW << "x" << c.usableH;
        EXPECT_EQ(size.height, c.height) << c.usableW << "x" << c.usableH;
        // The shape is the design's to within a pixel of rounding.
        EXPECT_NEAR(size.width * 1136.0 / size.height, 640.0, 1.2) << c.usableW << "x" << c.usableH;
    }
}

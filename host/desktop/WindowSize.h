// WindowSize: how large the window opens when --size does not say: the
// design's 640:1136 shape at its own size (640 × 1136 pixels) or smaller, so
// that it fits the display's usable area with room for a title bar.
#pragma once

struct WindowSize {
    int width;
    int height;

    // `usableWidth` × `usableHeight`: the display's area in screen points
    // (0 or less: unknown, the design's own size).
    static WindowSize fit(int usableWidth, int usableHeight);
};

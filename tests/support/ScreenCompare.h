// Screenshot checks: a picture the program rendered against a reference PNG
// under tests/fixtures/screens/.
//
// A pixel differs when any channel is off by more than the threshold (room
// for anti-aliasing), and the pictures match only when no 16 × 16 tile has
// more than kTileAllowance differing pixels and the whole picture no more
// than kTotalShare of them. A changed word or a missing line changes whole
// tiles, so it cannot hide under a share of the full screen; the renders here
// are pixel-exact across the builds, which the allowances leave room beyond.
//
// With the environment variable TUMBLEPLUM_UPDATE_SCREENSHOTS=1 the reference
// is written instead and the check fails with a note saying so: a picture is
// never compared with itself, and an update run is never taken for a pass.
#pragma once

#include <string>

struct ScreenDifference {
    static constexpr int kTile = 16;
    static constexpr int kTileAllowance = 8;      // differing pixels in one tile
    static constexpr double kTotalShare = 0.001;  // of all pixels

    bool loaded = false;        // both pictures read, same size
    bool updated = false;       // the update mode wrote the reference; nothing was compared
    double differentShare = 1;  // share of pixels with a channel off by more than the threshold
    int worstTile = 0;          // the most differing pixels in one tile
    int worstTileX = 0, worstTileY = 0;  // its top-left corner, in pixels
    std::string message;

    bool matches() const { return loaded && !updated && worstTile <= kTileAllowance && differentShare <= kTotalShare; }
    // The figures, for a failure message.
    std::string describe() const;
};

// Two PNG files, pixel by pixel.
ScreenDifference comparePictures(const std::string& pathA, const std::string& pathB, int channelThreshold = 40);

ScreenDifference compareWithReference(const std::string& shotPath, const std::string& referenceName,
                                      int channelThreshold = 40);

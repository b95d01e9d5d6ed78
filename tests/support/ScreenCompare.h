// Screenshot checks: a picture the program rendered against a reference PNG
// under tests/fixtures/screens/, within a tolerance. With the environment
// variable TUMBLEPLUM_UPDATE_SCREENSHOTS=1 the reference is written instead.
#pragma once

#include <string>

struct ScreenDifference {
    bool loaded = false;        // both pictures read, same size
    double differentShare = 1;  // share of pixels with a channel off by more than the threshold
    std::string message;
};

// Two PNG files, pixel by pixel.
ScreenDifference comparePictures(const std::string& pathA, const std::string& pathB, int channelThreshold = 40);

ScreenDifference compareWithReference(const std::string& shotPath, const std::string& referenceName,
                                      int channelThreshold = 40);

// HeadlessHost: the game with no window, driven by a script at 1/60 s a frame.
#pragma once

#include "host/common/Options.h"

class HeadlessHost {
public:
    // Returns the process exit code (0, or 2 for a bad script line).
    static int run(const Options& options);
};

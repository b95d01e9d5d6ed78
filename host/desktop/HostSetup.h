// HostSetup: what every host does before the game starts: the device
// language, the data folder and its player store, the audio device.
#pragma once

#include "host/desktop/Options.h"

class HostSetup {
public:
    // Returns false (after logging why) when the data folder cannot be used at all.
    static bool prepare(const Options& options);
    // Releases the engine's devices at exit.
    static void shutdown();
};

// DesktopHost: the game in a resizable window. The mouse is one finger,
// Escape and Backspace are the back key, and hiding or minimising the window
// sends the game to the background. With --script the driver's commands
// play in the window instead of the player (at 60 frames a second, or as
// fast as it draws with --fast).
#pragma once

#include "host/common/Options.h"

class DesktopHost {
public:
    static int run(const Options& options);
};

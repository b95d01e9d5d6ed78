// DesktopHost: the game in a resizable window. The mouse is one finger,
// Escape and Backspace are the back key, and hiding or minimising the window
// sends the game to the background.
#pragma once

#include "host/desktop/Options.h"

class DesktopHost {
public:
    static int run(const Options& options);
};

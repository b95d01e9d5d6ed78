// WindowEvents: what SDL's window and key events mean to a host with a window
// (the desktop's, the browser's canvas), read the same way by both.
#pragma once

#include <SDL.h>

#include <functional>

class HostLoop;

class WindowEvents {
public:
    enum class Change { None, Hidden, Shown, Resized };

    // Minimised counts as hidden, restored as shown.
    static Change changeOf(const SDL_WindowEvent& event);
    // Hands the change to `loop` (hidden: the background, shown: back again) and
    // calls `resized` on a new size; returns the change for what a host adds.
    static Change apply(const SDL_WindowEvent& event, HostLoop& loop, const std::function<void()>& resized);
    // Escape, Backspace or the AC back key, pressed (a key held down repeats nothing).
    static bool isBackKey(const SDL_KeyboardEvent& event);
};

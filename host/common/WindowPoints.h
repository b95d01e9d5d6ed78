// WindowPoints: where a window's points, its drawable's pixels and the design
// meet, for every host with a window (the desktop's, the browser's canvas).
#pragma once

#include <SDL.h>

#include "engine/base/Geometry.h"

namespace tp {
class SdlRenderer;
}

class WindowPoints {
public:
    // A point in window coordinates (screen points, as the mouse gives them)
    // in design points; the drawable may have more pixels than the window points.
    static tp::Vec2 toDesign(SDL_Window* window, const tp::SdlRenderer& renderer, float x, float y);
    // The director's frame follows the drawable's size: the design area keeps
    // covering the window, only the scale changes.
    static void followDrawable(const tp::SdlRenderer& renderer);
};

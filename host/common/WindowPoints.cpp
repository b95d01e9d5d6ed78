/*
 * Converts between window coordinates, output pixels and design points, using the renderer's
 * current output size.
 */
#include "host/common/WindowPoints.h"

#include <algorithm>

#include "engine/director/Director.h"
#include "engine/render/SdlRenderer.h"

tp::Vec2 WindowPoints::toDesign(SDL_Window* window, const tp::SdlRenderer& renderer, float x, float y) {
    int windowW = 1, windowH = 1;
    SDL_GetWindowSize(window, &windowW, &windowH);
    // Window units can differ from pixels: at 800 units across 1600 pixels, x 100 becomes 200. The
    // max() avoids dividing by zero.
    const float px = x * renderer.outputWidth() / std::max(1, windowW);
    const float py = y * renderer.outputHeight() / std::max(1, windowH);
    return tp::Director::getInstance()->pixelToDesign(tp::Vec2(px, py));
}

void WindowPoints::followDrawable(const tp::SdlRenderer& renderer) {
    tp::Director::getInstance()->setFrameSize(
        tp::Size(static_cast<float>(renderer.outputWidth()), static_cast<float>(renderer.outputHeight())));
}

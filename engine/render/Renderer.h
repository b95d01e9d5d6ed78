// Renderer: the one interface between the scene graph and a drawing backend.
#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace tp {

class DrawList;

class Renderer {
public:
    virtual ~Renderer() = default;
    // Maps design points to output pixels from the next frame on (the Director
    // passes its design-to-pixel transform each frame it draws).
    virtual void setViewTransform(const AffineTransform& designToPixel) = 0;
    // Starts a frame cleared to `clearColor`.
    virtual void beginFrame(Color4B clearColor) = 0;
    // Draws the list's commands in order; may be called more than once a frame.
    virtual void submit(const DrawList& list) = 0;
    // Finishes the frame (a window shows it).
    virtual void endFrame() = 0;

    // One whole frame over black.
    void render(const DrawList& list) {
        beginFrame(Color4B(0, 0, 0, 255));
        submit(list);
        endFrame();
    }
};

}  // namespace tp

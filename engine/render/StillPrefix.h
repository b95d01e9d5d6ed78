// StillPrefix: the leading triangles of a window frame that are the same, as drawn,
// as in the frames before it (a level's backdrop, board and cells while pieces move
// over them), so the renderer can keep them drawn in one picture and lay that down
// in place of drawing them again. Shading is most of a frame's cost under a
// software GL and a large share of a phone's power.
//
// Triangles compare exactly: pixel positions, colours and texture coordinates bit
// for bit, the drawn texture by serial, version and sampling, and the blend. The
// picture is drawn at the window's size and laid down unblended, so a frame looks
// the same with or without it. One thing differs between drawing into a picture and
// into the window: their rows run the other way in GL, so a horizontal edge through
// pixel centres could claim the row on its other side. A triangle with such an edge
// ends the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Color.h"

struct SDL_Vertex;

namespace tp {

class DrawList;
class Texture;

class StillPrefix {
public:
    struct Plan {
        // Leading triangles the picture holds this frame (0: draw everything as usual).
        std::size_t fromPicture = 0;
        // Before it is laid down, triangles [drawFrom, fromPicture) are drawn into the
        // picture: over what it holds, or over the clear when `fresh`.
        bool redraw = false;
        bool fresh = false;
        std::size_t drawFrom = 0;
    };

    // Plans the frame whose list is `list`, its vertices already in pixels. Call
    // once per frame, for the first list drawn over the clear.
    Plan plan(const DrawList& list, const SDL_Vertex* pixelVertices, Color4B clear, int width, int height);

    // The picture was lost or could not be drawn: nothing is held any more.
    void forget();
    // The number of triangles the picture holds.
    std::size_t held() const { return held_.size(); }

    // Enough pixels for the picture to pay: it costs one unblended copy of the window.
    static constexpr double kWorthScreens = 1.0;
    // Frames a triangle must have stood still to go into the picture, so that pieces
    // resting between two moves do not have it drawn anew each time.
    static constexpr unsigned kSteadyFrames = 30;

private:
    struct Key {
        uint64_t texture;
        uint32_t version;
        uint8_t blend, aliased, pad[2];
        float v[3][4];  // x, y, u, v
        uint32_t color[3];
    };
    void readLeading(const DrawList& list, const SDL_Vertex* pixelVertices);
    Plan decide(Color4B clear, int width, int height);
    static std::size_t commonRun(const std::vector<Key>& a, const std::vector<Key>& b);

    std::vector<Key> current_, last_, held_;
    std::vector<unsigned> age_;  // frames each leading triangle has been drawn alike
    std::vector<double> area_;  // pixels covered by current_[0..i], summed
    Color4B clear_{0, 0, 0, 0};
    int width_ = 0, height_ = 0;
};

}  // namespace tp

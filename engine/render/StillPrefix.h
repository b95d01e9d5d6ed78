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
    // Two pictures: the base holds what has stood still for long (a level's backdrop,
    // board and cells), the top the base and what rests over it (jelly, pieces between
    // moves). A change over the base starts the top again from a copy of the base
    // rather than from the clear, so only what lies above the base is shaded again.
    struct Plan {
        // Leading triangles the laid picture stands for (0: nothing is laid).
        std::size_t fromPicture = 0;
        bool layBase = false;  // the base is laid, else the top
        // Work before laying, in this order. The base is cleared and triangles
        // [0, baseTriangles) drawn into it.
        bool drawBase = false;
        std::size_t baseTriangles = 0;
        // The top starts over from a copy of the base or from the clear, or keeps what
        // it holds, and then triangles [topFrom, fromPicture) are drawn over it.
        enum class Start { Keep, FromBase, FromClear };
        bool drawTop = false;
        Start topStart = Start::Keep;
        std::size_t topFrom = 0;
    };

    // Plans the frame whose list is `list`, its vertices already in pixels. Call
    // once per frame, for the first list drawn over the clear.
    Plan plan(const DrawList& list, const SDL_Vertex* pixelVertices, Color4B clear, int width, int height);

    // The pictures were lost or could not be drawn: nothing is held any more.
    void forget();

    // Enough pixels for the picture to pay: it costs one unblended copy of the window.
    static constexpr double kWorthScreens = 1.0;
    // Frames a triangle must have stood still to go into the top, so that pieces
    // resting between two moves do not have it drawn anew each time, and into the base.
    static constexpr unsigned kSteadyFrames = 30;
    static constexpr unsigned kLastingFrames = 120;
    // What rests over a picture is drawn into the top once it covers this share of
    // the window: each drawing costs a switch of target.
    static constexpr double kGrowthScreens = 1.0 / 16;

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

    std::size_t runOfAge(unsigned frames) const;
    double areaOf(std::size_t triangles) const { return triangles > 0 ? area_[triangles - 1] : 0; }

    std::vector<Key> current_, last_, base_, top_;
    std::vector<unsigned> age_;  // frames each leading triangle has been drawn alike
    std::vector<double> area_;  // pixels covered by current_[0..i], summed
    Color4B clear_{0, 0, 0, 0};
    int width_ = 0, height_ = 0;
};

}  // namespace tp

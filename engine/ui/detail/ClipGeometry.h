// Cuts a draw list's triangles to a rectangle, for views that show only part
// of their content. Done on the geometry, so it needs nothing of the renderer
// and holds inside offscreen groups as well.
#pragma once

#include "engine/base/Geometry.h"

namespace tp {

class DrawList;

namespace detail {

// Appends `in` to `out` with every triangle cut to `clip` (design points):
// parts outside are dropped, texture coordinates and colours are carried
// along the cut edges. Group commands pass through unchanged.
void appendClipped(DrawList& out, const DrawList& in, const Rect& clip);

}  // namespace detail
}  // namespace tp

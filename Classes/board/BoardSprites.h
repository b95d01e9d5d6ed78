// BoardSprites: the board's way of making its pictures.
//
// A picture that cannot be loaded (the cache has logged it) becomes an empty
// sprite instead of null, so the cell still holds its piece or tile and the
// rules of the board go on as if the art were there.
#pragma once

#include <string>

#include "engine/base/Geometry.h"

namespace tp {
class Sprite;
class Texture;
}  // namespace tp

class BoardSprites {
public:
    // A picture file ("textures/blue.png").
    static tp::Sprite* fromFile(const std::string& file);
    // A frame of a loaded sheet ("jelly1.png").
    static tp::Sprite* fromFrame(const std::string& name);
    // A part of a texture; `texture` may be null.
    static tp::Sprite* fromTexture(tp::Texture* texture, const tp::Rect& rect);
    // The whole of a texture; `texture` may be null.
    static tp::Sprite* fromTexture(tp::Texture* texture);
};

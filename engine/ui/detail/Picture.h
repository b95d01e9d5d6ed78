// Shared by the widgets that show pictures: put a file or a sheet frame on a sprite.
#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace tp {

class Sprite;

namespace detail {

// Shows `name` on `sprite` (its content size becomes the picture's); false,
// with the caches' own error line, when there is no such file or frame.
// An empty name clears the sprite.
bool showPicture(Sprite* sprite, const std::string& name, TextureSource source);

// A centred, hidden-until-loaded sprite added to `owner`.
Sprite* addPictureSprite(Node* owner, int zOrder);

}  // namespace detail
}  // namespace tp

// ImageView: a widget showing one picture, which can change while it runs.
//
// The content size follows the picture. Touch is off by default.
#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace tp {

class Scale9Sprite;
class Sprite;

class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& name, TextureSource source = TextureSource::File);
    bool init() override;

    // False (and the caches' error line) when there is no such picture; the
    // old picture then stays.
    bool loadTexture(const std::string& name, TextureSource source = TextureSource::File);
    // The name last loaded, empty before.
    const std::string& getTextureName() const { return name_; }
    Sprite* getPicture() const { return picture_; }

    // Draws the picture in nine parts stretched to `size`, the corners kept:
    // `capInsets` names the centre part in the picture's pixels (top-left
    // origin). The content size becomes `size`; later pictures stretch too.
    bool setScale9(const Rect& capInsets, Size size);
    bool isScale9() const { return scale9_ != nullptr; }

protected:
    ImageView() = default;

private:
    bool rebuildScale9();

    Sprite* picture_ = nullptr;        // child
    Scale9Sprite* scale9_ = nullptr;   // child, replaces the picture when set
    Rect capInsets_;
    Size scale9Size_;
    TextureSource source_ = TextureSource::File;
    std::string name_;
};

}  // namespace tp

// ImageView: a widget showing one picture, which can change while it runs.
//
// The content size follows the picture. Touch is off by default.
#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace tp {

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

protected:
    ImageView() = default;

private:
    Sprite* picture_ = nullptr;  // child
    std::string name_;
};

}  // namespace tp

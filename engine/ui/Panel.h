// Panel: a widget that holds others, with an optional background.
//
// The background is a colour filling the content rectangle, or a picture
// stretched over it, or both (the picture above the colour). Hiding a panel
// hides and disables everything in it. Touch is off by default; a
// touch-enabled panel takes the touches its children leave.
#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/ui/Widget.h"

namespace tp {

class Sprite;

class Panel : public Widget {
public:
    static Panel* create();
    bool init() override;

    // Alpha 0 (the default) draws no colour.
    void setBackgroundColor(Color4B color) { background_ = color; }
    Color4B getBackgroundColor() const { return background_; }
    // An empty name removes the picture.
    bool setBackgroundImage(const std::string& name, TextureSource source = TextureSource::File);
    Sprite* getBackgroundImage() const { return image_; }

    void setContentSize(Size size) override;
    void draw(DrawList& list, const AffineTransform& world) override;

protected:
    Panel() = default;

private:
    void fitImage();

    Color4B background_{0, 0, 0, 0};
    Sprite* image_ = nullptr;  // child, made on first use
};

}  // namespace tp

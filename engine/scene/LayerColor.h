// LayerColor: a layer that fills its content box with one colour.
//
// The colour's alpha becomes the layer's opacity, so fades act on it. Like
// every layer its origin, not its centre, sits at its position.
#pragma once

#include "engine/render/DrawList.h"
#include "engine/scene/Layer.h"

namespace tp {

class LayerColor : public Layer {
public:
    // Transparent black over the design area.
    static LayerColor* create();
    // Over the design area.
    static LayerColor* create(Color4B color);
    // width and height in design points.
    static LayerColor* create(Color4B color, float width, float height);

    bool init() override;
    bool initWithColor(Color4B color, float width, float height);

    void setBlendMode(BlendMode blend) { blend_ = blend; }
    BlendMode getBlendMode() const { return blend_; }

    void draw(DrawList& list, const AffineTransform& world) override;

protected:
    LayerColor() = default;

private:
    BlendMode blend_ = BlendMode::Normal;
};

}  // namespace tp

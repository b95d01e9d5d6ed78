/*
 * Fills a layer's content box by splitting the given colour into the node's own colour and
 * opacity, then drawing one quad with the displayed values, so what a parent cascades tints and
 * fades it too.
 */
#include "engine/scene/LayerColor.h"

#include "engine/scene/SceneServices.h"

namespace tp {

LayerColor* LayerColor::create() { return create(Color4B(0, 0, 0, 0)); }

LayerColor* LayerColor::create(Color4B color) {
    const Size design = SceneServices::currentWinSize();
    return create(color, design.width, design.height);
}

LayerColor* LayerColor::create(Color4B color, float width, float height) {
    auto* layer = new LayerColor;
    return createWith(layer, layer->initWithColor(color, width, height));
}

bool LayerColor::init() {
    const Size design = SceneServices::currentWinSize();
    return initWithColor(Color4B(0, 0, 0, 0), design.width, design.height);
}

bool LayerColor::initWithColor(Color4B color, float width, float height) {
    // The call is qualified because a plain init() would dispatch to LayerColor::init and recurse.
    // It comes first since it sets the design size, which the given size then replaces.
    if (!Layer::init()) return false;
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(DrawList& list, const AffineTransform& world) {
    const Size size = getContentSize();
    // A box without area adds nothing to the list.
    if (size.width <= 0 || size.height <= 0) return;
    const Color4B tint(getDisplayedColor(), getDisplayedOpacity());
    const Vertex quad[4] = {{world.apply(Vec2(0, 0)), tint, {}},
                            {world.apply(Vec2(size.width, 0)), tint, {}},
                            {world.apply(Vec2(size.width, size.height)), tint, {}},
                            {world.apply(Vec2(0, size.height)), tint, {}}};
    list.addQuad(nullptr, quad, blend_);
}

}  // namespace tp

/*
 * Fills the content rectangle with a colour quad and keeps an optional picture child stretched to
 * the same size. The picture sprite is made on first use, and image_ is null whenever there is
 * none. Both setContentSize and setBackgroundImage go through fitImage, so size and picture can be
 * set in either order.
 */
#include "engine/ui/Panel.h"

#include "engine/render/DrawList.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/detail/Picture.h"

namespace tp {

Panel* Panel::create() {
    auto* panel = new Panel;
    return createWith(panel, panel->init());
}

bool Panel::init() {
    if (!Widget::init()) return false;
    // Containers are placed by their corner, as layouts are laid out.
    setAnchorPoint(Vec2(0, 0));
    return true;
}

bool Panel::setBackgroundImage(const std::string& name, TextureSource source) {
    if (name.empty()) {
        if (image_) image_->removeFromParent();
        image_ = nullptr;
        return true;
    }
    if (!image_) image_ = detail::addPictureSprite(this, -1000);
    if (!detail::showPicture(image_, name, source)) {
        // A failed load also drops the picture shown before, so the panel is left with none.
        image_->removeFromParent();
        image_ = nullptr;
        return false;
    }
    fitImage();
    return true;
}

void Panel::setContentSize(Size size) {
    Widget::setContentSize(size);
    fitImage();
}

void Panel::fitImage() {
    if (!image_) return;
    const Size size = getContentSize();
    const Size picture = image_->getContentSize();
    image_->setPosition(Vec2(size.width / 2, size.height / 2));
    // A zero side would divide by zero or flatten the picture, so the earlier scale stays. A
    // picture 50 wide in a panel 200 wide gets scale 4.
    if (size.width > 0 && size.height > 0 && picture.width > 0 && picture.height > 0) {
        image_->setScaleX(size.width / picture.width);
        image_->setScaleY(size.height / picture.height);
    }
}

void Panel::draw(DrawList& list, const AffineTransform& world) {
    const Size size = getContentSize();
    if (background_.a == 0 || size.width <= 0 || size.height <= 0) return;
    // Opacity multiplies the colour's own alpha: 128 at a displayed opacity of 128 gives 64.
    const Color4B tint(background_.r, background_.g, background_.b,
                       static_cast<uint8_t>(background_.a * getDisplayedOpacity() / 255));
    const Vertex quad[4] = {{world.apply(Vec2(0, 0)), tint, {}},
                            {world.apply(Vec2(size.width, 0)), tint, {}},
                            {world.apply(Vec2(size.width, size.height)), tint, {}},
                            {world.apply(Vec2(0, size.height)), tint, {}}};
    list.addQuad(nullptr, quad);
}

}  // namespace tp

#include "engine/ui/ImageView.h"

#include "engine/scene/Sprite.h"
#include "engine/ui/detail/Picture.h"

namespace tp {

ImageView* ImageView::create() {
    auto* view = new ImageView;
    return createWith(view, view->init());
}

ImageView* ImageView::create(const std::string& name, TextureSource source) {
    ImageView* view = create();
    if (view) view->loadTexture(name, source);
    return view;
}

bool ImageView::init() {
    if (!Widget::init()) return false;
    picture_ = detail::addPictureSprite(this, -1);
    return true;
}

bool ImageView::loadTexture(const std::string& name, TextureSource source) {
    // Loaded on the side, so a failed load keeps what was shown.
    Sprite* next = Sprite::create();
    if (!detail::showPicture(next, name, source)) return false;
    detail::showPicture(picture_, name, source);
    name_ = name;
    setContentSize(picture_->getContentSize());
    picture_->setPosition(Vec2(getContentSize().width / 2, getContentSize().height / 2));
    return true;
}

}  // namespace tp

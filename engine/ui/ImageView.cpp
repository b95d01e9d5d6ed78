/*
 * Shows one picture through a plain child sprite and, once scale9 is asked for, through a
 * nine-part child while the plain one is hidden. The name and source of the last load are stored,
 * so the nine-part sprite can be rebuilt for a later picture. setScale9 builds from that stored
 * name, so the load comes first.
 */
#include "engine/ui/ImageView.h"

#include "engine/scene/Sprite.h"
#include "engine/ui/Scale9Sprite.h"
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
    source_ = source;
    // Returns before the picture's own size is applied, so a 200 by 60 stretch stays 200 by 60
    // whatever the new picture measures.
    if (scale9_) return rebuildScale9();
    setContentSize(picture_->getContentSize());
    picture_->setPosition(Vec2(getContentSize().width / 2, getContentSize().height / 2));
    return true;
}

bool ImageView::setScale9(const Rect& capInsets, Size size) {
    capInsets_ = capInsets;
    scale9Size_ = size;
    return rebuildScale9();
}

bool ImageView::rebuildScale9() {
    Scale9Sprite* next = source_ == TextureSource::Frame ? Scale9Sprite::createWithSpriteFrameName(name_, capInsets_)
                                                         : Scale9Sprite::create(name_, capInsets_);
    if (!next) return false;
    // The old child is removed only once its replacement exists.
    if (scale9_) scale9_->removeFromParent();
    scale9_ = next;
    scale9_->setContentSize(scale9Size_);
    addChild(scale9_, -1);
    picture_->setVisible(false);
    setContentSize(scale9Size_);
    scale9_->setPosition(Vec2(scale9Size_.width / 2, scale9Size_.height / 2));
    return true;
}

}  // namespace tp

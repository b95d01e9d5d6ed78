/*
 * Shows one of three stacked picture sprites according to the widget's state, with an optional
 * label on top. Loading a picture records whether it worked, then relayout() sets the size,
 * centres the children and ends in refreshLook(), which makes the sprite chosen by
 * getShownPicture() visible and hides the others. Title setters store their value first and then
 * call refreshTitle(), so font and colour may be set before there is a text.
 */
#include "engine/ui/Button.h"

#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/detail/Picture.h"

namespace tp {

Button* Button::create() {
    auto* button = new Button;
    return createWith(button, button->init());
}

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureSource source) {
    Button* button = create();
    if (button) button->loadTextures(normal, pressed, disabled, source);
    return button;
}

bool Button::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    normal_ = detail::addPictureSprite(this, -3);
    pressed_ = detail::addPictureSprite(this, -2);
    disabled_ = detail::addPictureSprite(this, -1);
    refreshLook();
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureSource source) {
    loadTextureNormal(normal, source);
    loadTexturePressed(pressed, source);
    loadTextureDisabled(disabled, source);
}

void Button::loadInto(Sprite* sprite, bool& loaded, const std::string& name, TextureSource source) {
    // An empty name and a picture that fails to load end the same way: the flag is false and the
    // sprite is given the empty name, so getShownPicture() can fall back to the normal sprite.
    loaded = !name.empty() && detail::showPicture(sprite, name, source);
    if (!loaded) detail::showPicture(sprite, "", source);
    relayout();
}

void Button::loadTextureNormal(const std::string& name, TextureSource source) {
    loadInto(normal_, hasNormal_, name, source);
}

void Button::loadTexturePressed(const std::string& name, TextureSource source) {
    loadInto(pressed_, hasPressed_, name, source);
}

void Button::loadTextureDisabled(const std::string& name, TextureSource source) {
    loadInto(disabled_, hasDisabled_, name, source);
}

void Button::relayout() {
    // The pressed and disabled pictures do not affect the size; without a normal picture the
    // present size is kept.
    if (hasNormal_) setContentSize(normal_->getContentSize());
    const Vec2 centre(getContentSize().width / 2, getContentSize().height / 2);
    for (Sprite* sprite : {normal_, pressed_, disabled_}) sprite->setPosition(centre);
    if (title_) title_->setPosition(centre);
    refreshLook();
}

Sprite* Button::getShownPicture() const {
    // Disabled or not bright wins over pressed. With only a normal and a pressed picture loaded, a
    // disabled button shows the normal one even while highlighted.
    if (!isEnabled() || !isBright()) return hasDisabled_ ? disabled_ : normal_;
    if (isHighlighted() && hasPressed_) return pressed_;
    return normal_;
}

void Button::refreshLook() {
    // The sprites do not exist until init() has added them, so an earlier call has nothing to
    // update.
    if (!normal_) return;
    Sprite* shown = getShownPicture();
    for (Sprite* sprite : {normal_, pressed_, disabled_}) sprite->setVisible(sprite == shown);
}

// --- title ---------------------------------------------------------------------

void Button::refreshTitle() {
    if (!title_) {
        // No label is made for an empty title. Once one exists, an empty text is passed on to it
        // and the label stays.
        if (titleText_.empty()) return;
        title_ = LabelTTF::create(titleText_, titleFontName_, titleFontSize_);
        if (!title_) return;
        title_->setAnchorPoint(Vec2(0.5f, 0.5f));
        addChild(title_, 1);
        relayout();
    }
    // A newly made label passes through here as well, since its colour is not among the arguments
    // of create().
    title_->setString(titleText_);
    title_->setFontName(titleFontName_);
    title_->setFontSize(titleFontSize_);
    title_->setColor(titleColor_);
}

void Button::setTitleText(const std::string& text) {
    titleText_ = text;
    refreshTitle();
}

void Button::setTitleColor(Color3B color) {
    titleColor_ = color;
    refreshTitle();
}

void Button::setTitleFontSize(float size) {
    titleFontSize_ = size;
    refreshTitle();
}

void Button::setTitleFontName(const std::string& name) {
    titleFontName_ = name;
    refreshTitle();
}

}  // namespace tp

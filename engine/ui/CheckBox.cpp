/*
 * Draws a tickable box from five sprites, one for each Part value, and flips its state on a
 * release inside. loadTextures() fills the sprites and notes in loaded_ which have a picture;
 * refreshLook() then picks one box and, while ticked, one tick to show. init() must have made the
 * sprites before pictures are loaded.
 */
#include "engine/ui/CheckBox.h"

#include "engine/scene/Sprite.h"
#include "engine/ui/detail/Picture.h"

namespace tp {

CheckBox* CheckBox::create() {
    auto* box = new CheckBox;
    return createWith(box, box->init());
}

CheckBox* CheckBox::create(const std::string& background, const std::string& cross, TextureSource source) {
    CheckBox* box = create();
    if (box) box->loadTextures(background, "", cross, "", "", source);
    return box;
}

bool CheckBox::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    for (int part = 0; part < kParts; ++part) parts_[part] = detail::addPictureSprite(this, part - kParts);
    cross_ = parts_[Cross];
    refreshLook();
    return true;
}

void CheckBox::loadTextures(const std::string& background, const std::string& backgroundSelected,
                            const std::string& cross, const std::string& backgroundDisabled,
                            const std::string& crossDisabled, TextureSource source) {
    // The order must match the Part enum, because the same index picks the name, the sprite and
    // the loaded flag.
    const std::string* names[kParts] = {&background, &backgroundSelected, &cross, &backgroundDisabled,
                                        &crossDisabled};
    for (int part = 0; part < kParts; ++part) {
        loaded_[part] = !names[part]->empty() && detail::showPicture(parts_[part], *names[part], source);
        if (!loaded_[part]) detail::showPicture(parts_[part], "", source);
    }
    // The box picture sets the size, or the tick if there is no box picture; with neither, the
    // present size is kept.
    const Sprite* sizer = loaded_[Back] ? parts_[Back] : loaded_[Cross] ? parts_[Cross] : nullptr;
    if (sizer) setContentSize(sizer->getContentSize());
    const Vec2 centre(getContentSize().width / 2, getContentSize().height / 2);
    for (Sprite* sprite : parts_) sprite->setPosition(centre);
    refreshLook();
}

void CheckBox::setSelectedState(bool selected) {
    selected_ = selected;
    refreshLook();
}

// The state and the pictures change before the listener runs, so it sees the new value both in its
// argument and through isSelected().
void CheckBox::releasedInside() {
    setSelectedState(!selected_);
    retain();  // the listener may drop the box from its tree
    if (selectListener_) selectListener_(this, selected_);
    release();
}

void CheckBox::refreshLook() {
    if (!parts_[Back]) return;
    const bool off = !isEnabled() || !isBright();
    Part back = Back;
    // A missing special picture falls back to the plain one. A ticked, disabled box with only Back
    // and Cross loaded keeps back = Back and tick = Cross, so both of those show.
    if (off && loaded_[BackDisabled]) back = BackDisabled;
    else if (!off && isHighlighted() && loaded_[BackSelected]) back = BackSelected;
    Part tick = off && loaded_[CrossDisabled] ? CrossDisabled : Cross;
    for (int part = 0; part < kParts; ++part) {
        const bool shown = part == back || (selected_ && part == tick);
        // The loaded_ test keeps a chosen part hidden when even the plain picture is missing.
        parts_[part]->setVisible(shown && loaded_[part]);
    }
}

}  // namespace tp

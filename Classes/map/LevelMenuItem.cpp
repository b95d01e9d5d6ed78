#include "Classes/map/LevelMenuItem.h"

#include "engine/scene/Sprite.h"

LevelMenuItem* LevelMenuItem::create(const std::string& normal, const std::string& pressed, Action action) {
    auto* item = new LevelMenuItem;
    return tp::createWith(item, item->initWithImages(normal, pressed, std::move(action)));
}

bool LevelMenuItem::initWithImages(const std::string& normal, const std::string& pressed, Action action) {
    if (!Node::init()) return false;
    normal_ = tp::Sprite::create(normal);
    if (!normal_) return false;
    setAnchorPoint(tp::Vec2(0, 0));
    setContentSize(normal_->getContentSize());
    normal_->setAnchorPoint(tp::Vec2(0, 0));
    addChild(normal_);
    // Without its own pressed picture the normal one stays on show.
    pressed_ = pressed.empty() ? nullptr : tp::Sprite::create(pressed);
    if (pressed_) {
        pressed_->setAnchorPoint(tp::Vec2(0, 0));
        pressed_->setVisible(false);
        addChild(pressed_);
    }
    action_ = std::move(action);
    return true;
}

void LevelMenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) setSelected(false);
}

void LevelMenuItem::setSelected(bool selected) {
    selected_ = selected;
    if (!pressed_) return;
    pressed_->setVisible(selected);
    normal_->setVisible(!selected);
}

void LevelMenuItem::activate() {
    if (!enabled_ || !action_) return;
    // The action may take the map down with this item; keep it alive through the call.
    retain();
    action_(this);
    release();
}

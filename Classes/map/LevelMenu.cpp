/*
 * Turns touches into level button actions, one finger at a time. onTouchBegan finds the item
 * through itemAt, retains it in pressed_ and notes the finger in touchId_; later touch calls from
 * other fingers change nothing. Drag, release, cancel and the layer's exit all end the press
 * through dropPress, which balances that retain.
 */
#include "Classes/map/LevelMenu.h"

#include "Classes/map/LevelMenuItem.h"
#include "engine/input/Touch.h"
#include "engine/ui/ScrollView.h"

LevelMenu* LevelMenu::create() {
    auto* menu = new LevelMenu;
    return tp::createWith(menu, menu->init());
}

bool LevelMenu::init() {
    if (!Layer::init()) return false;
    setTouchMode(tp::TouchMode::OneByOne);
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(false);
    setTouchEnabled(true);
    return true;
}

bool LevelMenu::isShownOnScreen() const {
    if (!isRunning()) return false;
    for (const Node* node = this; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

// Each scroll view above the menu must contain the point, so nested views narrow the area
// together; without such an ancestor the point passes.
bool LevelMenu::insideClip(tp::Vec2 worldPoint) const {
    for (const Node* node = getParent(); node; node = node->getParent()) {
        if (const auto* view = dynamic_cast<const tp::ScrollView*>(node)) {
            const tp::Size size = view->getViewSize();
            const tp::Rect viewport =
                view->nodeToWorldTransform().applyToRect(tp::Rect(0, 0, size.width, size.height));
            if (!viewport.containsPoint(worldPoint)) return false;
        }
    }
    return true;
}

LevelMenuItem* LevelMenu::itemAt(tp::Vec2 worldPoint) const {
    if (!isShownOnScreen() || !insideClip(worldPoint)) return nullptr;
    // Bounding boxes are in the menu's own space, so the world point is converted before the
    // comparison.
    const tp::Vec2 local = convertToNodeSpace(worldPoint);
    const auto& children = getChildren();
    // The item drawn on top wins.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<LevelMenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->getBoundingBox().containsPoint(local))
            return item;
    }
    return nullptr;
}

bool LevelMenu::onTouchBegan(tp::Touch* touch) {
    if (pressed_) return false;
    LevelMenuItem* item = itemAt(touch->getLocation());
    if (!item) return false;
    pressed_ = item;
    pressed_->retain();
    touchId_ = touch->getId();
    pressed_->setSelected(true);
    return true;
}

// A dropped press does not come back: once the finger is 13 points from its start, returning to
// the button and releasing there does nothing.
void LevelMenu::onTouchMoved(tp::Touch* touch) {
    if (!pressed_ || touch->getId() != touchId_) return;
    // A finger that travels is scrolling the map, not choosing a level.
    if ((touch->getLocation() - touch->getStartLocation()).length() > kTapSlop) dropPress();
}

void LevelMenu::onTouchEnded(tp::Touch* touch) {
    if (!pressed_ || touch->getId() != touchId_) return;
    LevelMenuItem* item = pressed_;
    // dropPress gives up the menu's own reference; this one keeps the item valid for the
    // comparison and the action.
    item->retain();
    // Cleared before the action runs, so whatever the action does to the map finds no press
    // pending.
    dropPress();
    if (itemAt(touch->getLocation()) == item) item->activate();
    item->release();
}

void LevelMenu::onTouchCancelled(tp::Touch* touch) {
    if (touch->getId() == touchId_) dropPress();
}

void LevelMenu::onExit() {
    dropPress();
    Layer::onExit();
}

void LevelMenu::dropPress() {
    if (!pressed_) return;
    pressed_->setSelected(false);
    pressed_->release();
    pressed_ = nullptr;
    touchId_ = -1;
}

/*
 * Shows the left or right part of a picture by narrowing the texture rectangle of one child
 * sprite. A successful loadTexture records the uncut rectangle, while setPercent and setDirection
 * store their value; all then run cut, which starts from the stored rectangle, so repeated changes
 * do not add up. Percent and direction may be set before a picture is loaded: cut does nothing
 * until then, and loadTexture applies them.
 */
#include "engine/ui/LoadingBar.h"

#include <cmath>

#include "engine/scene/Sprite.h"
#include "engine/ui/detail/Picture.h"

namespace tp {

LoadingBar* LoadingBar::create() {
    auto* bar = new LoadingBar;
    return createWith(bar, bar->init());
}

LoadingBar* LoadingBar::create(const std::string& name, TextureSource source, float percent) {
    LoadingBar* bar = create();
    if (!bar) return nullptr;
    bar->loadTexture(name, source);
    bar->setPercent(percent);
    return bar;
}

bool LoadingBar::init() {
    if (!Widget::init()) return false;
    bar_ = Sprite::create();
    bar_->setAnchorPoint(Vec2(0, 0));
    addChild(bar_, -1);
    return true;
}

bool LoadingBar::loadTexture(const std::string& name, TextureSource source) {
    if (!detail::showPicture(bar_, name, source)) return false;
    loaded_ = !name.empty();
    fullRect_ = bar_->getTextureRect();
    rotated_ = bar_->isTextureRectRotated();
    // Read before cut narrows the sprite, so the bar keeps the whole picture's size.
    setContentSize(bar_->getContentSize());
    cut();
    return true;
}

void LoadingBar::setPercent(float percent) {
    // NaN fails both comparisons below and would pass through the clamp.
    if (std::isnan(percent)) percent = 0;
    percent_ = percent < 0 ? 0 : percent > 100 ? 100 : percent;
    cut();
}

void LoadingBar::setDirection(LoadingBarDirection direction) {
    direction_ = direction;
    cut();
}

void LoadingBar::cut() {
    if (!loaded_) return;
    const float fullWidth = fullRect_.size.width;
    const float shown = fullWidth * percent_ / 100;
    // With a picture 200 wide at 25 percent, shown is 50. Right skips 150, so the rectangle starts
    // 150 further on and the sprite sits at x = 150; Left skips nothing.
    const float skipped = direction_ == LoadingBarDirection::Right ? fullWidth - shown : 0;
    // Upright x runs down the texture when the sheet stores the picture turned.
    Rect part = fullRect_;
    part.size.width = shown;
    if (rotated_) {
        part.origin.y += skipped;
    } else {
        part.origin.x += skipped;
    }
    bar_->setTextureRect(part, rotated_, Size(shown, fullRect_.size.height));
    bar_->setPosition(Vec2(skipped, 0));
}

}  // namespace tp

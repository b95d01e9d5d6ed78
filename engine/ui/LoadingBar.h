// LoadingBar: a picture shown in part, from 0 to 100 percent of its width.
//
// Left fills from the left edge, Right from the right edge. The content size
// is the whole picture's; the percent is clamped to 0..100 (NaN reads as 0).
#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace tp {

class Sprite;

enum class LoadingBarDirection { Left, Right };

class LoadingBar : public Widget {
public:
    static LoadingBar* create();
    static LoadingBar* create(const std::string& name, TextureSource source = TextureSource::File,
                              float percent = 100);
    bool init() override;

    bool loadTexture(const std::string& name, TextureSource source = TextureSource::File);
    void setPercent(float percent);
    float getPercent() const { return percent_; }
    void setDirection(LoadingBarDirection direction);
    LoadingBarDirection getDirection() const { return direction_; }

    Sprite* getBarSprite() const { return bar_; }

protected:
    LoadingBar() = default;

private:
    void cut();

    Sprite* bar_ = nullptr;  // child
    Rect fullRect_;          // the whole picture, texture pixels
    bool rotated_ = false;   // the sheet stores it turned
    bool loaded_ = false;
    float percent_ = 100;
    LoadingBarDirection direction_ = LoadingBarDirection::Left;
};

}  // namespace tp

// SpriteFrame: one picture inside a texture, as a sprite sheet describes it.
//
// rect is in texture pixels, origin top left, y down. A rotated frame is
// stored turned 90 degrees clockwise: it covers rect.size.height pixels across
// and rect.size.width down, while rect.size stays the upright size. offset
// (points, y up) moves the trimmed picture from the centre of originalSize.
// visibleRect (upright pixels of rect, origin top left, y down) holds every
// pixel that is not fully transparent, with a transparent rim; the whole rect
// unless the sheet gives one.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace tp {

class Texture;

class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(Texture* texture, const Rect& rect, bool rotated, Vec2 offset, Size originalSize);
    // The whole rectangle, upright, untrimmed.
    static SpriteFrame* createWithTexture(Texture* texture, const Rect& rect);
    ~SpriteFrame() override;

    Texture* getTexture() const { return texture_; }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    Vec2 getOffset() const { return offset_; }
    Size getOriginalSize() const { return originalSize_; }
    const Rect& getVisibleRect() const { return visibleRect_; }
    // False (keeping the old one) when `upright` does not lie inside the rect.
    bool setVisibleRect(const Rect& upright);

private:
    SpriteFrame() = default;
    bool init(Texture* texture, const Rect& rect, bool rotated, Vec2 offset, Size originalSize);

    Texture* texture_ = nullptr;  // retained
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
    Rect visibleRect_;
};

}  // namespace tp

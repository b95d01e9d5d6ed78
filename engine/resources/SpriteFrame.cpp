/*
 * Ties a rectangle of a texture to its placement data and holds a reference to that texture until
 * the frame is destroyed. Creation goes through init, which refuses a null texture and starts with
 * the whole rect visible; setVisibleRect can narrow that later.
 */
#include "engine/resources/SpriteFrame.h"

#include "engine/render/Texture.h"

namespace tp {

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect, bool rotated, Vec2 offset, Size originalSize) {
    auto* frame = new SpriteFrame;
    return createWith(frame, frame->init(texture, rect, rotated, offset, originalSize));
}

SpriteFrame* SpriteFrame::createWithTexture(Texture* texture, const Rect& rect) {
    return create(texture, rect, false, Vec2(), rect.size);
}

SpriteFrame::~SpriteFrame() {
    if (texture_) texture_->release();
}

bool SpriteFrame::init(Texture* texture, const Rect& rect, bool rotated, Vec2 offset, Size originalSize) {
    if (!texture) return false;
    assignRetained(texture_, texture);
    rect_ = rect;
    rotated_ = rotated;
    offset_ = offset;
    originalSize_ = originalSize;
    visibleRect_ = Rect(0, 0, rect.size.width, rect.size.height);
    return true;
}

bool SpriteFrame::setVisibleRect(const Rect& upright) {
    // Measured from the frame's own corner, so rect_'s origin plays no part. For a 40 by 30 frame,
    // (0,0,40,30) passes and (1,0,40,30) fails, reaching 41.
    if (upright.minX() < 0 || upright.minY() < 0 || upright.size.width < 0 || upright.size.height < 0 ||
        upright.maxX() > rect_.size.width || upright.maxY() > rect_.size.height)
        return false;
    visibleRect_ = upright;
    return true;
}

}  // namespace tp

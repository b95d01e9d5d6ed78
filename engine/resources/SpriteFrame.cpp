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
    return true;
}

}  // namespace tp

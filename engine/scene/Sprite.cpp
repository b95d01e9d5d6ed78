// Sprite: factories, texture and frame, and the clipped quad it draws.
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Texture.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"

namespace tp {

// --- factories -----------------------------------------------------------------

Sprite* Sprite::create() {
    auto* sprite = new Sprite;
    return createWith(sprite, sprite->init());
}

Sprite* Sprite::create(const std::string& file) {
    Texture* texture = TextureCache::getInstance()->addImage(file);
    return texture ? createWithTexture(texture) : nullptr;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    return frame ? createWithSpriteFrame(frame) : nullptr;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    auto* sprite = new Sprite;
    return createWith(sprite, sprite->initWithSpriteFrame(frame));
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    if (!texture) return nullptr;
    return createWithTexture(texture, Rect(0, 0, texture->getContentSize().width, texture->getContentSize().height));
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    auto* sprite = new Sprite;
    return createWith(sprite, sprite->initWithTexture(texture, rect, rotated));
}

Sprite::~Sprite() {
    if (texture_) texture_->release();
    if (frame_) frame_->release();
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    if (!texture || !init()) return false;
    assignRetained(texture_, texture);
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !init()) return false;
    setSpriteFrame(frame);
    return true;
}

// --- texture and frame -----------------------------------------------------------

void Sprite::setTexture(Texture* texture) {
    const bool hadRect = rect_.size.width > 0 && rect_.size.height > 0;
    assignRetained(texture_, texture);
    hasFrameVisible_ = false;  // it spoke of the old texture's pixels
    if (texture && !hadRect) setTextureRect(Rect(0, 0, texture->getContentSize().width, texture->getContentSize().height));
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

void Sprite::setTextureRect(const Rect& rect, bool rotated, Size untrimmedSize) {
    // A rectangle of one's own replaces whatever frame was shown.
    if (frame_) {
        frame_->release();
        frame_ = nullptr;
    }
    rect_ = rect;
    rotated_ = rotated;
    offset_ = Vec2();
    hasFrameVisible_ = false;
    setContentSize(untrimmedSize);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    frame->retain();  // the frame may be the one shown, which setTextureRect drops
    assignRetained(texture_, frame->getTexture());
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
    offset_ = frame->getOffset();
    frame_ = frame;
    // The frame's visible part in texture pixels (a rotated frame is never cut, see draw).
    const Rect& v = frame->getVisibleRect();
    frameVisible_ = Rect(rect_.minX() + v.minX(), rect_.minY() + v.minY(), v.size.width, v.size.height);
    hasFrameVisible_ = !rotated_;
}

namespace {

// Whether design points land 1:1 on pixels (turned by a multiple of 180 degrees at most).
// Only then does a quad cut down to a picture's visible part give the pixels of the whole
// one in every renderer: the software copier rounds both edges of a quad to whole pixels
// and stretches the texels over them, so a scaled quad cut elsewhere would stretch otherwise.
bool landsOneToOne(const AffineTransform& world, const AffineTransform* designToPixel) {
    if (!designToPixel) return false;
    const AffineTransform toPixels = world.then(*designToPixel);
    constexpr float kEpsilon = 1e-5f;
    return std::fabs(std::fabs(toPixels.a) - 1) < kEpsilon && std::fabs(std::fabs(toPixels.d) - 1) < kEpsilon &&
           std::fabs(toPixels.b) < kEpsilon && std::fabs(toPixels.c) < kEpsilon;
}

// Moves [lo, hi) inwards towards [visibleLo, visibleHi) by whole texels, and only where it
// spans whole texels: then each pixel the cut quad covers shows the texel it showed before
// (a fractional span is stretched over its rounded pixels, and a cut one would stretch
// differently).
void cutToVisible(float& lo, float& hi, float visibleLo, float visibleHi) {
    const float span = hi - lo;
    if (std::fabs(span - std::round(span)) > 1e-3f) return;
    const float low = std::max(std::floor(visibleLo - lo + 1e-3f), 0.0f);
    const float high = std::max(std::floor(hi - visibleHi + 1e-3f), 0.0f);
    if (low + high >= span) {
        hi = lo;  // nothing visible is left
        return;
    }
    lo += low;
    hi -= high;
}

}  // namespace

// --- drawing ---------------------------------------------------------------------

void Sprite::draw(DrawList& list, const AffineTransform& world) {
    if (!texture_) return;
    const float w = rect_.size.width, h = rect_.size.height;
    if (w <= 0 || h <= 0) return;
    const float texW = texture_->getContentSize().width, texH = texture_->getContentSize().height;

    // The part of the rectangle's pixels that lies on the texture, and where drawn 1:1, on its visible part.
    const float spanX = rotated_ ? h : w, spanY = rotated_ ? w : h;
    float x0 = std::max(rect_.minX(), 0.0f), x1 = std::min(rect_.minX() + spanX, texW);
    float y0 = std::max(rect_.minY(), 0.0f), y1 = std::min(rect_.minY() + spanY, texH);
    if (!rotated_ && blend_ != BlendMode::Replace && landsOneToOne(world, list.pixelTransform())) {
        // Replace writes transparent pixels too, so it draws the whole quad; a rotated rectangle
        // is copied turned in software, placed by its unrounded edges, so it does too.
        const Rect& visible = hasFrameVisible_ ? frameVisible_ : texture_->getVisibleRect();
        cutToVisible(x0, x1, visible.minX(), visible.maxX());
        cutToVisible(y0, y1, visible.minY(), visible.maxY());
    }
    if (x1 <= x0 || y1 <= y0) return;

    // The same part in the upright picture: u to the right, v down, 0..w and 0..h.
    float u0, u1, v0, v1;
    if (rotated_) {
        u0 = y0 - rect_.minY();
        u1 = y1 - rect_.minY();
        v0 = h - (x1 - rect_.minX());
        v1 = h - (x0 - rect_.minX());
    } else {
        u0 = x0 - rect_.minX();
        u1 = x1 - rect_.minX();
        v0 = y0 - rect_.minY();
        v1 = y1 - rect_.minY();
    }

    const Size content = getContentSize();
    const Vec2 origin((content.width - w) / 2 + offset_.x, (content.height - h) / 2 + offset_.y);
    const Color4B tint(getDisplayedColor(), getDisplayedOpacity());
    auto corner = [&](float u, float v) {
        Vec2 local(origin.x + u, origin.y + h - v);
        if (flipX_) local.x = content.width - local.x;
        if (flipY_) local.y = content.height - local.y;
        const Vec2 texel = rotated_ ? Vec2(rect_.minX() + h - v, rect_.minY() + u)
                                    : Vec2(rect_.minX() + u, rect_.minY() + v);
        return Vertex{world.apply(local), tint, Vec2(texel.x / texW, texel.y / texH)};
    };
    const Vertex quad[4] = {corner(u0, v1), corner(u1, v1), corner(u1, v0), corner(u0, v0)};
    list.addQuad(texture_, quad, blend_);
}

}  // namespace tp

// Scale9Sprite: factories, the nine-part layout, and the quads it draws.
#include "engine/ui/Scale9Sprite.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"

namespace tp {

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& capInsets) {
    Texture* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) return nullptr;
    // The frame covers the whole texture, so cap insets count from the image's top left corner.
    SpriteFrame* frame = SpriteFrame::createWithTexture(
        texture, Rect(0, 0, static_cast<float>(texture->getPixelsWide()), static_cast<float>(texture->getPixelsHigh())));
    return createWithSpriteFrame(frame, capInsets);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    return frame ? createWithSpriteFrame(frame, capInsets) : nullptr;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    auto* sprite = new Scale9Sprite;
    return createWith(sprite, sprite->initWithSpriteFrame(frame, capInsets));
}

Scale9Sprite::~Scale9Sprite() {
    // Balances the reference taken by assignRetained.
    if (frame_) frame_->release();
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    // Refusing a frame without a texture here lets layout and draw use the texture unchecked.
    if (!frame || !frame->getTexture() || !Node::init()) return false;
    assignRetained(frame_, frame);
    capInsets_ = capInsets;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // This call also builds the first quads, so the frame and insets must be set before it.
    setContentSize(getOriginalSize());
    return true;
}

Size Scale9Sprite::getOriginalSize() const { return frame_ ? frame_->getRect().size : Size(); }

void Scale9Sprite::setContentSize(Size size) {
    Node::setContentSize(Size(std::max(size.width, 0.0f), std::max(size.height, 0.0f)));
    // layout reads through frame_, so a size set before there is a frame is only stored.
    if (frame_) layout();
}

void Scale9Sprite::setCapInsets(const Rect& capInsets) {
    capInsets_ = capInsets;
    if (frame_) layout();
}

// --- layout ---------------------------------------------------------------------

namespace {

// Border widths of one axis: the picture's, then the drawn ones (shrunk
// together when the drawn length cannot hold both).
struct Borders {
    float low, high;
};

// Splits one axis of the picture into the borders on either side of the cap. A picture 30 long
// with a cap of length 5 starting at 10 gives low 10 and high 15; a cap without length gives 10
// and 10. The clamps keep insets that reach outside the picture from making borders negative or
// longer together than the picture.
Borders bordersOf(float capStart, float capLength, float pictureLength) {
    if (capLength <= 0) return {pictureLength / 3, pictureLength / 3};
    const float low = std::clamp(capStart, 0.0f, pictureLength);
    const float high = std::clamp(pictureLength - (capStart + capLength), 0.0f, pictureLength - low);
    return {low, high};
}

// Borders of 10 and 30 in a drawn length of 20 give k = 0.5 and become 5 and 15: they meet and
// leave no room for the centre. Borders that fit are returned unscaled.
Borders fitted(Borders picture, float length) {
    const float sum = picture.low + picture.high;
    if (sum <= length || sum <= 0) return picture;
    const float k = length / sum;
    return {picture.low * k, picture.high * k};
}

}  // namespace

// Rebuilds the quads from the frame, the insets and the content size; draw only transforms the
// result, so a change to any of these must come through here. Four cut lines on each axis bound
// three columns and three rows.
void Scale9Sprite::layout() {
    quads_.clear();
    const Rect& rect = frame_->getRect();
    const Texture* texture = frame_->getTexture();
    const float W = rect.size.width, H = rect.size.height;
    const float texW = static_cast<float>(texture->getPixelsWide());
    const float texH = static_cast<float>(texture->getPixelsHigh());
    const Size size = getContentSize();

    const Borders bx = bordersOf(capInsets_.minX(), capInsets_.size.width, W);
    const Borders by = bordersOf(capInsets_.minY(), capInsets_.size.height, H);
    const Borders dx = fitted(bx, size.width), dy = fitted(by, size.height);

    // Columns left to right and rows top to bottom, in the picture (u, v down) and drawn (x, y up).
    const float u[4] = {0, bx.low, W - bx.high, W};
    const float v[4] = {0, by.low, H - by.high, H};
    const float x[4] = {0, dx.low, size.width - dx.high, size.width};
    // A picture 30 high cut in thirds and drawn 100 high has v = 0, 10, 20, 30 and y = 100, 90,
    // 10, 0: the outer rows keep their 10 points and the middle one stretches to 80.
    const float y[4] = {size.height, size.height - dy.low, dy.high, 0};

    const bool rotated = frame_->isRotated();
    // Pairs a drawn point with its texture coordinate. For a rotated frame with H = 20, the
    // picture's top left (0, 0) is read at (20, 0) within the stored rectangle and its bottom left
    // (0, 20) at (0, 0).
    auto vertex = [&](float px, float py, float pu, float pv) {
        // A rotated frame is stored turned clockwise: upright (u, v) sits at (h - v, u) in the rectangle.
        const Vec2 texel = rotated ? Vec2(rect.minX() + H - pv, rect.minY() + pu) : Vec2(rect.minX() + pu, rect.minY() + pv);
        return Vertex{Vec2(px, py), Color4B(), Vec2(texel.x / texW, texel.y / texH)};
    };
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Skips a part with no drawn area, such as the centre once the shrunk borders meet.
            // The next test does the same for a part with no picture area, as when a cap reaches
            // the picture's edge.
            if (x[col + 1] <= x[col] || y[row] <= y[row + 1]) continue;
            if (u[col + 1] <= u[col] || v[row + 1] <= v[row]) continue;
            quads_.push_back(vertex(x[col], y[row + 1], u[col], v[row + 1]));
            quads_.push_back(vertex(x[col + 1], y[row + 1], u[col + 1], v[row + 1]));
            quads_.push_back(vertex(x[col + 1], y[row], u[col + 1], v[row]));
            quads_.push_back(vertex(x[col], y[row], u[col], v[row]));
        }
    }
}

// --- drawing --------------------------------------------------------------------

void Scale9Sprite::draw(DrawList& list, const AffineTransform& world) {
    if (quads_.empty()) return;
    // Read at each draw, so a change of colour or opacity needs no new layout.
    const Color4B tint(getDisplayedColor(), getDisplayedOpacity());
    const Texture* texture = frame_->getTexture();
    for (std::size_t i = 0; i + 3 < quads_.size(); i += 4) {
        Vertex quad[4];
        for (std::size_t k = 0; k < 4; ++k) quad[k] = {world.apply(quads_[i + k].position), tint, quads_[i + k].texCoord};
        list.addQuad(texture, quad);
    }
}

}  // namespace tp

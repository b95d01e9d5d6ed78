// Sprite: a textured rectangle, from a file, a sheet frame or a texture part.
//
// The texture rectangle is in texture pixels (origin top left, y down) and may
// change while running. Where it reaches outside the texture the sprite draws
// nothing there and the rest stays in place, so a shifted window shows only
// the part of the picture it still covers. Content size is the frame's
// untrimmed size; the picture is tinted by the displayed colour and opacity.
// Drawn 1:1 and upright from an unrotated rectangle, only the visible part of
// its frame or picture is filled (what lies outside is fully transparent, so
// the pixels are the same).
#pragma once

#include <string>

#include "engine/render/DrawList.h"
#include "engine/scene/Node.h"

namespace tp {

class SpriteFrame;
class Texture;

class Sprite : public Node {
public:
    // A sprite with no texture (draws nothing until it gets one).
    static Sprite* create();
    // A picture file through the TextureCache; null if it cannot be loaded.
    static Sprite* create(const std::string& file);
    // A frame of a loaded sheet; null if there is no such frame.
    static Sprite* createWithSpriteFrameName(const std::string& name);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // The whole texture, or the rectangle `rect` of it (texture pixels).
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rect, bool rotated = false);
    ~Sprite() override;

    bool init() override;
    bool initWithTexture(Texture* texture, const Rect& rect, bool rotated);
    bool initWithSpriteFrame(SpriteFrame* frame);

    // Keeps the rectangle; a sprite that had none takes the whole texture.
    void setTexture(Texture* texture);
    Texture* getTexture() const { return texture_; }
    // The content size becomes the rectangle's size.
    void setTextureRect(const Rect& rect);
    // `untrimmedSize` is the content size; rotated as in SpriteFrame.
    void setTextureRect(const Rect& rect, bool rotated, Size untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rotated_; }

    // Takes the frame's texture, rectangle, rotation, offset and size.
    void setSpriteFrame(SpriteFrame* frame);
    void setDisplayFrame(SpriteFrame* frame) { setSpriteFrame(frame); }
    // The frame last set, or null.
    SpriteFrame* getSpriteFrame() const { return frame_; }
    bool isFrameDisplayed(const SpriteFrame* frame) const { return frame && frame == frame_; }

    // Mirrors the picture inside the content box.
    void setFlipX(bool flip) { flipX_ = flip; }
    void setFlipY(bool flip) { flipY_ = flip; }
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }

    void setBlendMode(BlendMode blend) { blend_ = blend; }
    BlendMode getBlendMode() const { return blend_; }

    void draw(DrawList& list, const AffineTransform& world) override;

protected:
    Sprite() = default;

private:
    Texture* texture_ = nullptr;  // retained
    SpriteFrame* frame_ = nullptr;  // retained
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;  // of the trimmed picture from the content centre, points
    // The shown frame's visible part, in texture pixels; without a frame the texture's own counts.
    Rect frameVisible_;
    bool hasFrameVisible_ = false;
    bool flipX_ = false, flipY_ = false;
    BlendMode blend_ = BlendMode::Normal;
};

}  // namespace tp

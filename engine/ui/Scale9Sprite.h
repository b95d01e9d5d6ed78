// Scale9Sprite: a picture cut into nine parts that stretches without
// distorting its border.
//
// Cap insets name the centre part in the picture's own pixels (origin top
// left, y down); the four corners keep their size, the top and bottom edges
// stretch across, the left and right edges up, and the centre both ways.
// Empty insets take the middle third each way. When the preferred size is
// smaller than the corners together, the corners shrink to fit. Sizes in
// points; the default anchor is the centre.
#pragma once

#include <string>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/scene/Node.h"

namespace tp {

class SpriteFrame;

class Scale9Sprite : public Node {
public:
    // A picture file through the TextureCache; null if it cannot be loaded.
    static Scale9Sprite* create(const std::string& file, const Rect& capInsets = Rect());
    // A frame of a loaded sheet; null, with a logged error, if there is none.
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets = Rect());
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect());
    ~Scale9Sprite() override;
    bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);

    // The preferred size is the content size: both set the drawn size.
    void setPreferredSize(Size size) { setContentSize(size); }
    Size getPreferredSize() const { return getContentSize(); }
    void setContentSize(Size size) override;
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return capInsets_; }
    // The picture's own size in points.
    Size getOriginalSize() const;
    SpriteFrame* getSpriteFrame() const { return frame_; }

    // The nine quads in node points (bottom-left, bottom-right, top-right,
    // top-left each), row by row from the top-left corner; parts with no
    // area are left out.
    const std::vector<Vertex>& getQuads() const { return quads_; }

    void draw(DrawList& list, const AffineTransform& world) override;

protected:
    Scale9Sprite() = default;

private:
    void layout();

    SpriteFrame* frame_ = nullptr;  // retained
    Rect capInsets_;
    std::vector<Vertex> quads_;
};

}  // namespace tp

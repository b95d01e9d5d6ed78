// LabelAtlas: text drawn from a strip of equal cells, one per character.
//
// The picture holds the characters from `startChar` on, left to right and
// then row by row. Each character takes one cell of the line, so the content
// size is (characters x cell width, cell height) in points. A character
// outside the strip leaves its cell empty and is logged once. Default anchor: centre.
#pragma once

#include <string>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/scene/Node.h"

namespace tp {

class Texture;

class LabelAtlas : public Node {
public:
    // Null, with a logged error, when the picture cannot be loaded or a cell is empty.
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth,
                              int itemHeight, int startChar);
    ~LabelAtlas() override;
    bool initWithString(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                        int startChar);

    // Bytes of the text, one cell each.
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }

    int getItemWidth() const { return itemWidth_; }
    int getItemHeight() const { return itemHeight_; }
    int getStartChar() const { return startChar_; }
    Texture* getTexture() const { return texture_; }

    void draw(DrawList& list, const AffineTransform& world) override;

protected:
    LabelAtlas() = default;

private:
    void layout();

    std::string text_;
    Texture* texture_ = nullptr;  // retained
    int itemWidth_ = 0, itemHeight_ = 0;
    int startChar_ = 0;
    int columns_ = 0, cells_ = 0;
    std::vector<Vertex> quads_;  // four per drawn character, node points
    bool warned_[256] = {};
};

}  // namespace tp

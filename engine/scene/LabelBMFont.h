// LabelBMFont: text drawn from an AngelCode bitmap font (.fnt and its pages).
//
// Each glyph is one textured quad in the draw list; the node has no glyph
// children. Glyphs are placed by their xoffset / yoffset / xadvance and the
// font's kerning; lines are lineHeight apart. The content size is the widest
// line (or the set width) by the number of lines times lineHeight. A
// character the font lacks is skipped and logged once. Default anchor: centre.
#pragma once

#include <string>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/scene/LabelAlignment.h"
#include "engine/scene/Node.h"

namespace tp {

class BMFontConfiguration;
class Texture;

class LabelBMFont : public Node {
public:
    // `fntFile` under the resources. width > 0 (points) wraps lines to that
    // width and aligns them in it; 0 keeps lines as they are, aligned within
    // the widest. Null, with a logged error, when the font cannot be read.
    static LabelBMFont* create(const std::string& text, const std::string& fntFile, float width = 0,
                               TextHAlignment alignment = TextHAlignment::Left);
    ~LabelBMFont() override;
    bool initWithString(const std::string& text, const std::string& fntFile, float width, TextHAlignment alignment);

    // UTF-8 text; "\n" breaks a line.
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // Loads another font; keeps the current one (and returns false) if it cannot be read.
    bool setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const { return fntFile_; }
    void setWidth(float width);
    float getWidth() const { return width_; }
    void setAlignment(TextHAlignment alignment);
    TextHAlignment getAlignment() const { return alignment_; }

    // Glyph quads laid out, for tests and hit boxes: node points, y up.
    struct Glyph {
        Rect box;          // where the glyph is drawn
        Rect textureRect;  // texture pixels, origin top left
        const Texture* texture = nullptr;
    };
    const std::vector<Glyph>& getGlyphs() const { return glyphs_; }

    void draw(DrawList& list, const AffineTransform& world) override;

protected:
    LabelBMFont() = default;

private:
    void layout();

    std::string text_;
    std::string fntFile_;
    float width_ = 0;
    TextHAlignment alignment_ = TextHAlignment::Left;
    BMFontConfiguration* config_ = nullptr;  // retained
    std::vector<Glyph> glyphs_;
};

}  // namespace tp

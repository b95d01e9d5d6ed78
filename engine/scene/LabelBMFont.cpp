// LabelBMFont: factory and setters, the glyph layout, and the quads it draws.
#include "engine/scene/LabelBMFont.h"

#include <algorithm>

#include "engine/render/Texture.h"
#include "engine/resources/BMFontConfiguration.h"
#include "engine/scene/LabelText.h"

namespace tp {

// Turns text into positioned glyph rectangles from a bitmap font and emits them as textured quads.
// The setters store a changed value and run layout(), which rebuilds glyphs_ and the content size
// from the text, font, width and alignment; draw() only reads that result, so a moved or tinted
// label is not laid out again. layout() dereferences config_ unchecked, so initWithString() must
// succeed before a setter changes anything.
LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile, float width,
                                 TextHAlignment alignment) {
    auto* label = new LabelBMFont;
    return createWith(label, label->initWithString(text, fntFile, width, alignment));
}

LabelBMFont::~LabelBMFont() {
    // Still null when initialisation failed before a font was assigned.
    if (config_) config_->release();
}

bool LabelBMFont::initWithString(const std::string& text, const std::string& fntFile, float width,
                                 TextHAlignment alignment) {
    if (!Node::init()) return false;
    BMFontConfiguration* config = BMFontConfiguration::cached(fntFile);
    if (!config) return false;
    assignRetained(config_, config);
    fntFile_ = fntFile;
    text_ = text;
    width_ = std::max(width, 0.0f);
    alignment_ = alignment;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    layout();
    return true;
}

void LabelBMFont::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    layout();
}

bool LabelBMFont::setFntFile(const std::string& fntFile) {
    if (fntFile == fntFile_) return true;
    BMFontConfiguration* config = BMFontConfiguration::cached(fntFile);
    // Leaving before any member changes keeps the old font, its name and the laid-out glyphs
    // consistent with each other.
    if (!config) return false;
    assignRetained(config_, config);
    fntFile_ = fntFile;
    layout();
    return true;
}

void LabelBMFont::setWidth(float width) {
    // Clamped before the comparison, so -5 on an unwrapped label counts as no change.
    width = std::max(width, 0.0f);
    if (width == width_) return;
    width_ = width;
    layout();
}

void LabelBMFont::setAlignment(TextHAlignment alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    layout();
}

// --- layout ---------------------------------------------------------------------

void LabelBMFont::layout() {
    glyphs_.clear();
    const BMFontConfiguration& font = *config_;
    const auto advance = [&font](uint32_t previous, uint32_t c) -> float {
        const BMFontConfiguration::Glyph* g = font.glyph(c);
        // A missing glyph measures zero, matching the placing loop below, which skips it without
        // moving the pen.
        return g ? static_cast<float>(font.kerning(previous, c) + g->xAdvance) : 0.0f;
    };
    const auto lines = labeltext::breakLines(labeltext::decodeUtf8(text_), width_, advance);

    // First pass: glyphs of each line from x = 0, and the line's advance width.
    std::vector<std::size_t> lineStarts;
    std::vector<float> lineWidths;
    for (const auto& line : lines) {
        lineStarts.push_back(glyphs_.size());
        float pen = 0;
        uint32_t previous = 0;
        for (uint32_t c : line) {
            const BMFontConfiguration::Glyph* g = font.glyph(c);
            if (!g) {
                config_->reportMissing(c);
                continue;
            }
            pen += static_cast<float>(font.kerning(previous, c));
            Glyph placed;
            // The line's top is y = 0 here and yOffset counts downwards: offset 4 and height 10
            // put the bottom at -14 and the top at -4.
            placed.box = Rect(pen + static_cast<float>(g->xOffset), -static_cast<float>(g->yOffset) - g->rect.size.height,
                              g->rect.size.width, g->rect.size.height);
            placed.textureRect = g->rect;
            placed.texture = font.getPageTexture(g->page);
            // A glyph with an empty rectangle, such as a space may have, gets no quad but still
            // advances the pen.
            if (placed.box.size.width > 0 && placed.box.size.height > 0) glyphs_.push_back(placed);
            pen += static_cast<float>(g->xAdvance);
            previous = c;
        }
        lineWidths.push_back(pen);
    }
    // A closing entry, so that lineStarts[i + 1] also exists for the last line. Three lines with
    // 2, 0 and 1 glyphs give 0, 2, 2, 3.
    lineStarts.push_back(glyphs_.size());

    // Second pass: lines from the top of the box down, each aligned in the box width.
    const float lineHeight = static_cast<float>(font.getLineHeight());
    const float widest = lineWidths.empty() ? 0 : *std::max_element(lineWidths.begin(), lineWidths.end());
    const float boxWidth = width_ > 0 ? width_ : widest;
    // Empty text still breaks into one empty line, so the box stays one line high.
    const float boxHeight = lineHeight * static_cast<float>(lines.size());
    const float share = alignment_ == TextHAlignment::Left ? 0 : alignment_ == TextHAlignment::Center ? 0.5f : 1.0f;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // A 60-wide line centred in a 100-wide box moves right by 20. With two lines of height 20,
        // the first hangs from y = 40 and the second from y = 20.
        const Vec2 shift((boxWidth - lineWidths[i]) * share, boxHeight - lineHeight * static_cast<float>(i));
        for (std::size_t k = lineStarts[i]; k < lineStarts[i + 1]; ++k) glyphs_[k].box.origin += shift;
    }
    setContentSize(Size(boxWidth, boxHeight));
}

// --- drawing --------------------------------------------------------------------

void LabelBMFont::draw(DrawList& list, const AffineTransform& world) {
    const Color4B tint(getDisplayedColor(), getDisplayedOpacity());
    for (const Glyph& g : glyphs_) {
        if (!g.texture) continue;
        const float texW = static_cast<float>(g.texture->getPixelsWide());
        const float texH = static_cast<float>(g.texture->getPixelsHigh());
        const float u0 = g.textureRect.minX() / texW, u1 = g.textureRect.maxX() / texW;
        const float v0 = g.textureRect.minY() / texH, v1 = g.textureRect.maxY() / texH;
        const Rect& b = g.box;
        // Node y grows upwards but texture v grows downwards, so the bottom corners take v1 and
        // the top ones v0.
        const Vertex quad[4] = {{world.apply(Vec2(b.minX(), b.minY())), tint, Vec2(u0, v1)},
                                {world.apply(Vec2(b.maxX(), b.minY())), tint, Vec2(u1, v1)},
                                {world.apply(Vec2(b.maxX(), b.maxY())), tint, Vec2(u1, v0)},
                                {world.apply(Vec2(b.minX(), b.maxY())), tint, Vec2(u0, v0)}};
        list.addQuad(g.texture, quad);
    }
}

}  // namespace tp

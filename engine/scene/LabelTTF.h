// LabelTTF: text in a system font, drawn through SDL_ttf into a texture.
//
// The picture is made again only when the text, font, size, box or alignment
// change, so a label that is merely moved or tinted costs nothing; the last
// few pictures made are kept, so a label showing a text shown before copies it. A new
// picture's lines and box are laid out at once, its pixels rendered on the first draw (or
// getTexture), so text nobody draws (a headless game) is never rendered. Glyphs are
// rendered white and tinted by the displayed colour and opacity. Sizes are in
// design points (one font point is one point). "\n" breaks a line; with a box
// width the text also wraps, between words and between Chinese characters.
// The default anchor is the centre.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/LabelAlignment.h"
#include "engine/scene/Sprite.h"

namespace tp {

class LabelTTF : public Sprite {
public:
    // The bundled font every unknown name (and "Arial") falls back to.
    static const char* const kDefaultFontFile;

    // `fontName` is a font file under the resources or a family name, which
    // maps to the bundled font. dimensions (0, 0): the box fits the text; a
    // width alone wraps and the height fits; both fix the box, and text that
    // does not fit is cut at its edges. Null if no font can be opened.
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                            Size dimensions = Size(), TextHAlignment hAlign = TextHAlignment::Left,
                            TextVAlignment vAlign = TextVAlignment::Top);
    bool initWithString(const std::string& text, const std::string& fontName, float fontSize, Size dimensions,
                        TextHAlignment hAlign, TextVAlignment vAlign);

    // UTF-8 text.
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return fontName_; }
    // Points; values below 1 become 1.
    void setFontSize(float fontSize);
    float getFontSize() const { return fontSize_; }
    void setDimensions(Size dimensions);
    Size getDimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextHAlignment align);
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    void setVerticalAlignment(TextVAlignment align);
    TextVAlignment getVerticalAlignment() const { return vAlign_; }

    // The font file the name resolved to (relative to the resources).
    const std::string& getFontFile() const { return fontFile_; }
    // The lines as they were broken (UTF-8), and the height in points of the
    // text they make, which may pass a fixed box's height.
    const std::vector<std::string>& getLines() const { return lines_; }
    float getTextHeight() const { return textHeight_; }
    // How many times the picture has been made; grows only on a real change.
    unsigned getRenderCount() const { return renderCount_; }

    // The text's picture: its pixels are rendered on the first draw or call after a change
    // (so the label is the same to look at, whenever its pixels are made).
    Texture* getTexture() const;
    void draw(DrawList& list, const AffineTransform& world) override;

protected:
    LabelTTF() = default;

private:
    // Lays the text out and resizes the label (the picture comes from a kept one or waits
    // for makePicture); false if the font is missing.
    bool refresh();
    // Renders the laid-out lines into the label's texture, if they wait for it.
    void makePicture();
    void showPicture(Texture* texture, int boxW, int boxH);

    std::string text_;
    std::string fontName_;
    std::string fontFile_;
    float fontSize_ = 12;
    Size dimensions_;
    TextHAlignment hAlign_ = TextHAlignment::Left;
    TextVAlignment vAlign_ = TextVAlignment::Top;
    std::vector<std::string> lines_;
    float textHeight_ = 0;
    unsigned renderCount_ = 0;
    bool picturePending_ = false;  // laid out, pixels not rendered yet
    int pictureSize_ = 0;          // the point size it was laid out at
    int pictureW_ = 0, pictureH_ = 0;  // its box, in points
};

}  // namespace tp

// LabelBMFontWidget: a widget showing text in a bitmap font.
//
// The text is kept even while no font is loaded, and drawn once one is; the
// content size follows the label. Touch is off by default.
#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/scene/LabelAlignment.h"
#include "engine/ui/Widget.h"

namespace tp {

class LabelBMFont;

class LabelBMFontWidget : public Widget {
public:
    static LabelBMFontWidget* create();
    static LabelBMFontWidget* create(const std::string& text, const std::string& fntFile);

    // False (and the font reader's error line) when the font cannot be read.
    bool setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const { return fntFile_; }
    void setText(const std::string& text);
    const std::string& getText() const { return text_; }
    void setAlignment(TextHAlignment alignment);
    // Points; lines wrap to it and align within it. 0 keeps lines as they are.
    void setWidth(float width);
    void setTextColor(Color3B color);
    Color3B getTextColor() const { return color_; }
    // Null until a font is loaded.
    LabelBMFont* getLabel() const { return label_; }

protected:
    LabelBMFontWidget() = default;

private:
    void fit();

    LabelBMFont* label_ = nullptr;  // child
    std::string text_;
    std::string fntFile_;
    TextHAlignment alignment_ = TextHAlignment::Left;
    float width_ = 0;
    Color3B color_ = Color3B::white();
};

}  // namespace tp

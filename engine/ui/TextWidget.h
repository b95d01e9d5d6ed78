// TextWidget: a widget showing text in a system font.
//
// An area size of (0, 0) lets the box fit the text; a set area wraps and
// aligns the text in it (see LabelTTF). The content size follows the label.
// Touch is off by default.
#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/scene/LabelAlignment.h"
#include "engine/ui/Widget.h"

namespace tp {

class LabelTTF;

class TextWidget : public Widget {
public:
    static TextWidget* create();
    // Points for the size; "Arial" and unknown names use the bundled font.
    static TextWidget* create(const std::string& text, const std::string& fontName, float fontSize);
    bool init() override;

    void setText(const std::string& text);
    const std::string& getText() const;
    void setFontName(const std::string& name);
    void setFontSize(float size);
    float getFontSize() const;
    void setTextAreaSize(Size size);
    void setTextHorizontalAlignment(TextHAlignment align);
    void setTextVerticalAlignment(TextVAlignment align);
    void setTextColor(Color3B color);
    Color3B getTextColor() const;
    LabelTTF* getLabel() const { return label_; }

protected:
    TextWidget() = default;

private:
    void fit();

    LabelTTF* label_ = nullptr;  // child
};

}  // namespace tp

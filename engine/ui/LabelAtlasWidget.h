// LabelAtlasWidget: a widget showing text from a strip of equal character cells.
//
// setProperty names the strip picture, the cell size in points and the
// character of the first cell; the text may be set before or after. The
// content size follows the label. Touch is off by default.
#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace tp {

class LabelAtlas;

class LabelAtlasWidget : public Widget {
public:
    static LabelAtlasWidget* create();
    static LabelAtlasWidget* create(const std::string& text, const std::string& charMapFile, int itemWidth,
                                    int itemHeight, int startChar);

    // False (and the label's error line) when the picture cannot be used.
    bool setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                     int startChar);
    void setStringValue(const std::string& text);
    const std::string& getStringValue() const { return text_; }
    // Null until setProperty succeeded.
    LabelAtlas* getLabel() const { return label_; }

protected:
    LabelAtlasWidget() = default;

private:
    void fit();

    LabelAtlas* label_ = nullptr;  // child
    std::string text_;
};

}  // namespace tp

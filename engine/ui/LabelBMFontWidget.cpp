/*
 * Stores text, width, alignment and colour in the widget, so they can be set before a font is
 * loaded. The first good font creates the label child from them; later fonts are changed in that
 * same label. Setters that can alter the label's size refit the widget afterwards.
 */
#include "engine/ui/LabelBMFontWidget.h"

#include "engine/scene/LabelBMFont.h"

namespace tp {

LabelBMFontWidget* LabelBMFontWidget::create() {
    auto* widget = new LabelBMFontWidget;
    return createWith(widget, widget->init());
}

LabelBMFontWidget* LabelBMFontWidget::create(const std::string& text, const std::string& fntFile) {
    LabelBMFontWidget* widget = create();
    if (!widget) return nullptr;
    // The text goes first so that the label is created with it. If the font fails, the widget is
    // still returned, without a label.
    widget->setText(text);
    widget->setFntFile(fntFile);
    return widget;
}

bool LabelBMFontWidget::setFntFile(const std::string& fntFile) {
    if (label_) {
        if (!label_->setFntFile(fntFile)) return false;
    } else {
        label_ = LabelBMFont::create(text_, fntFile, width_, alignment_);
        if (!label_) return false;
        label_->setColor(color_);
        addChild(label_);
    }
    // Reached only on success, so getFntFile names the font in use.
    fntFile_ = fntFile;
    fit();
    return true;
}

void LabelBMFontWidget::setText(const std::string& text) {
    text_ = text;
    if (label_) label_->setString(text);
    fit();
}

void LabelBMFontWidget::setAlignment(TextHAlignment alignment) {
    alignment_ = alignment;
    if (label_) label_->setAlignment(alignment);
    fit();
}

void LabelBMFontWidget::setWidth(float width) {
    width_ = width;
    if (label_) label_->setWidth(width);
    fit();
}

void LabelBMFontWidget::setTextColor(Color3B color) {
    color_ = color;
    if (label_) label_->setColor(color);
}

void LabelBMFontWidget::fit() {
    if (!label_) return;
    setContentSize(label_->getContentSize());
    label_->setAnchorPoint(Vec2(0.5f, 0.5f));
    label_->setPosition(Vec2(getContentSize().width / 2, getContentSize().height / 2));
}

}  // namespace tp

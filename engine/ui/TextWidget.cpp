/*
 * Wraps one label child and takes its own size from it. Setters that can change the measured text
 * hand their value to the label and then call fit; the colour setter does not, as colour leaves
 * the size alone. Text, font size and colour are stored only in the label, so their getters read
 * them back from there.
 */
#include "engine/ui/TextWidget.h"

#include "engine/scene/LabelTTF.h"

namespace tp {

TextWidget* TextWidget::create() {
    auto* widget = new TextWidget;
    return createWith(widget, widget->init());
}

TextWidget* TextWidget::create(const std::string& text, const std::string& fontName, float fontSize) {
    TextWidget* widget = create();
    if (!widget) return nullptr;
    widget->setFontName(fontName);
    widget->setFontSize(fontSize);
    widget->setText(text);
    return widget;
}

bool TextWidget::init() {
    if (!Widget::init()) return false;
    // The setters and getters use label_ unchecked, so init must succeed before any of them is
    // called.
    label_ = LabelTTF::create("", "Arial", 20);
    if (!label_) return false;
    addChild(label_);
    fit();
    return true;
}

void TextWidget::setText(const std::string& text) {
    label_->setString(text);
    fit();
}

const std::string& TextWidget::getText() const { return label_->getString(); }

void TextWidget::setFontName(const std::string& name) {
    label_->setFontName(name);
    fit();
}

void TextWidget::setFontSize(float size) {
    label_->setFontSize(size);
    fit();
}

float TextWidget::getFontSize() const { return label_->getFontSize(); }

void TextWidget::setTextAreaSize(Size size) {
    label_->setDimensions(size);
    fit();
}

void TextWidget::setTextHorizontalAlignment(TextHAlignment align) {
    label_->setHorizontalAlignment(align);
    fit();
}

void TextWidget::setTextVerticalAlignment(TextVAlignment align) {
    label_->setVerticalAlignment(align);
    fit();
}

void TextWidget::setTextColor(Color3B color) { label_->setColor(color); }

Color3B TextWidget::getTextColor() const { return label_->getColor(); }

// Has to run after the label has changed, as it copies the label's new size. A label of 80 by 20
// makes the widget 80 by 20 and puts the label's middle at (40, 10).
void TextWidget::fit() {
    setContentSize(label_->getContentSize());
    label_->setAnchorPoint(Vec2(0.5f, 0.5f));
    label_->setPosition(Vec2(getContentSize().width / 2, getContentSize().height / 2));
}

}  // namespace tp

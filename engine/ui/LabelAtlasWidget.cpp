/*
 * Wraps a LabelAtlas child and stores the text itself, so text set before any strip is loaded can
 * still be read back. Naming a strip makes a new label and swaps it for the old one, while setting
 * text changes the present label. On success both end by fitting the widget to the label.
 */
#include "engine/ui/LabelAtlasWidget.h"

#include "engine/scene/LabelAtlas.h"

namespace tp {

LabelAtlasWidget* LabelAtlasWidget::create() {
    auto* widget = new LabelAtlasWidget;
    return createWith(widget, widget->init());
}

LabelAtlasWidget* LabelAtlasWidget::create(const std::string& text, const std::string& charMapFile, int itemWidth,
                                           int itemHeight, int startChar) {
    LabelAtlasWidget* widget = create();
    if (widget) widget->setProperty(text, charMapFile, itemWidth, itemHeight, startChar);
    return widget;
}

bool LabelAtlasWidget::setProperty(const std::string& text, const std::string& charMapFile, int itemWidth,
                                   int itemHeight, int startChar) {
    text_ = text;
    LabelAtlas* next = LabelAtlas::create(text, charMapFile, itemWidth, itemHeight, startChar);
    if (!next) return false;
    if (label_) label_->removeFromParent();
    label_ = next;
    addChild(label_);
    fit();
    return true;
}

void LabelAtlasWidget::setStringValue(const std::string& text) {
    text_ = text;
    if (label_) label_->setString(text);
    fit();
}

void LabelAtlasWidget::fit() {
    if (!label_) return;
    setContentSize(label_->getContentSize());
    // With a middle anchor, a 120 by 40 label sits at (60, 20) and fills the widget.
    label_->setAnchorPoint(Vec2(0.5f, 0.5f));
    label_->setPosition(Vec2(getContentSize().width / 2, getContentSize().height / 2));
}

}  // namespace tp

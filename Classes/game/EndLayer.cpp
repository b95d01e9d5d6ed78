// EndLayer: building the offer, its texts and goal panels when it enters, and
// its two buttons.
#include "Classes/game/EndLayer.h"

#include <cstdio>
#include <string>

#include "Classes/board/GridObjectArray.h"
#include "Classes/game/GameLayer.h"
#include "Classes/game/LoseLayer.h"
#include "Classes/shell/Localized.h"
#include "engine/director/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LabelAtlasWidget.h"
#include "engine/ui/LabelBMFontWidget.h"
#include "engine/ui/UIHelper.h"

namespace {

EndLayer* instance = nullptr;

constexpr int kPanelCount = 4;
// Bottom edge of the top panel in the layout and the step between panels.
constexpr float kFirstPanelY = 560;
constexpr float kPanelStep = 94;
// Points kept free at the two ends of a counter's capsule.
constexpr float kCapsuleMargin = 24;

std::string fraction(int done, int needed) {
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", done, needed);
    return text;
}

// Scores run to five digits on each side: a long count shrinks to stay inside
// its dark capsule rather than spill over its ends.
void fitInCapsule(tp::LabelAtlasWidget* label, const tp::Widget* capsule) {
    const float width = label->getContentSize().width * label->getScaleX();
    if (!capsule || width <= 0) return;
    const float room = capsule->getContentSize().width * capsule->getScaleX() - kCapsuleMargin;
    if (width > room) label->setScale(label->getScaleX() * room / width);
}

void showCount(tp::Widget* root, int n, int done, int needed) {
    const std::string number = std::to_string(n);
    if (auto* label = tp::UIHelper::seek<tp::LabelAtlasWidget>(root, "LabelAtlas_" + number)) {
        label->setStringValue(fraction(done, needed));
        fitInCapsule(label, tp::UIHelper::seek<tp::Widget>(root, "Image_counter" + number));
    }
    if (auto* box = tp::UIHelper::seek<tp::CheckBox>(root, "CheckBox_" + number))
        box->setSelectedState(done >= needed);
}

void hidePanel(tp::Widget* root, int n) {
    if (tp::Widget* panel = tp::UIHelper::seek<tp::Widget>(root, "Panel_" + std::to_string(n)))
        panel->setVisible(false);
}

}  // namespace

EndLayer* EndLayer::create(bool quitMode) {
    auto* layer = new EndLayer;
    return tp::createWith(layer, layer->initWithMode(quitMode));
}

EndLayer* EndLayer::getIns() { return instance; }

EndLayer::~EndLayer() { forget(); }

void EndLayer::forget() {
    if (instance == this) instance = nullptr;
}

bool EndLayer::initWithMode(bool quitMode) {
    if (!BaseUI::init()) return false;
    quitMode_ = quitMode;
    root_ = loadLayout(kLayout);
    if (root_) {
        // From the visible top, as the HUD: a screen wider than the design crops
        // its bottom too, so the visible height alone would hang it too low.
        root_->setPosition(0, tp::Director::getInstance()->getVisibleTop() - kLayoutHeight);
        bindButtons();
    }
    setMoveIn();
    instance = this;
    return true;
}

void EndLayer::bindButtons() {
    if (auto* button = tp::UIHelper::seek<tp::Button>(root_, "Button_end"))
        button->setReleaseCallback([this](tp::Widget*) { end(); });
    if (auto* button = tp::UIHelper::seek<tp::Button>(root_, "Button_revive"))
        button->setReleaseCallback([this](tp::Widget*) { revive(); });
}

GridObjectArray* EndLayer::board() const { return dynamic_cast<GridObjectArray*>(getParent()); }

void EndLayer::onEnter() {
    BaseUI::onEnter();
    if (!root_) return;
    fillTexts();
    GridObjectArray* owner = board();
    if (!owner) {
        tp::logError("EndLayer: not on a board, the goal summary stays empty");
        return;
    }
    fillGoals(*owner);
    closeUpPanels();
}

void EndLayer::fillTexts() {
    using tp::UIHelper;
    // A failed level's offer has no title of its own in the rules; it names the failure.
    if (auto* title = UIHelper::seek<tp::LabelBMFontWidget>(root_, "title"))
        title->setText(localized(quitMode_ ? "quitGame" : "loseContent"));
    if (auto* label = UIHelper::seek<tp::LabelBMFontWidget>(root_, "LabelBMFont_6")) label->setText(localized("quit"));
    // The continue says what it gives: 3 more moves, or 10 more seconds.
    if (auto* label = UIHelper::seek<tp::LabelBMFontWidget>(root_, "LabelBMFont_7"))
        label->setText(quitMode_ ? std::string(localized("revive")) : continueText());
}

std::string EndLayer::continueText() const {
    const GridObjectArray* owner = board();
    // In the order continueFromFail gives them.
    if (owner && owner->isMoveLevel()) return localizedWith("reviveMoves", {GridObjectArray::kContinueMoves});
    if (owner && owner->isTimeLevel()) return localizedWith("reviveSeconds", {GridObjectArray::kContinueSeconds});
    return localized("revive2");
}

void EndLayer::fillGoals(const GridObjectArray& board) {
    showCount(root_, 1, board.score, board.scoreTarget[0]);
    switch (board.targetMode) {
        case TARGET_SCORE:
            hidePanel(root_, 2);
            hidePanel(root_, 3);
            hidePanel(root_, 4);
            break;
        case TARGET_JELLY:
            hidePanel(root_, 3);
            hidePanel(root_, 4);
            showCount(root_, 2, board.initJellyCount - board.jellyLeft, board.initJellyCount);
            break;
        case TARGET_INGREDIENTS: {
            const GridObjectArray::IngredientKind& peach = board.ingredientKinds[0];
            const GridObjectArray::IngredientKind& xiandan = board.ingredientKinds[1];
            hidePanel(root_, 2);
            if (xiandan.needed == 0) hidePanel(root_, 4);
            showCount(root_, 3, peach.arrived, peach.needed);
            showCount(root_, 4, xiandan.arrived, xiandan.needed);
            break;
        }
        case TARGET_GOURDS:
            hidePanel(root_, 2);
            hidePanel(root_, 4);
            showCount(root_, 3, board.gourdCount, board.getNeedGourd());
            // The third panel counts gourds here, so it shows one.
            if (auto* icon = dynamic_cast<tp::ImageView*>(tp::UIHelper::seekWidgetByName(root_, "ImageView_3")))
                icon->loadTexture(kGourdFrame, tp::TextureSource::Frame);
            break;
        default: break;
    }
}

void EndLayer::closeUpPanels() {
    // Hidden panels would leave holes in the summary: the visible ones take the
    // top places, and the group is centred where the four panels stand.
    tp::Widget* panels[kPanelCount] = {};
    int visible = 0;
    for (int n = 1; n <= kPanelCount; ++n) {
        tp::Widget* panel = tp::UIHelper::seekWidgetByName(root_, "Panel_" + std::to_string(n));
        if (panel && panel->isVisible()) panels[visible++] = panel;
    }
    const float shift = (kPanelCount - visible) * kPanelStep / 2;
    for (int i = 0; i < visible; ++i) panels[i]->setPositionY(kFirstPanelY - i * kPanelStep - shift);
}

void EndLayer::revive() {
    GridObjectArray* owner = board();
    forget();
    closeClick();
    if (!owner) return;
    if (quitMode_) {
        owner->quitOfferClosed();
    } else {
        owner->continueFromFail();
    }
}

void EndLayer::end() {
    GridObjectArray* owner = board();
    if (owner) {
        // From the quit offer the level is still running: it stops here, with no result.
        owner->giveUp();
        // The HUD would cover the failure screen, and the tag keeps any later end from adding another.
        if (owner->gameLayer) owner->gameLayer->setVisible(false);
        if (LoseLayer* lose = LoseLayer::create()) {
            owner->addChild(lose, 0, GridObjectArray::kLoseLayerTag);
            lose->setMoveIn();
        }
    }
    forget();
    // The release that pressed this button is still being handled on this layer.
    retain();
    autorelease();
    removeFromParent();
}

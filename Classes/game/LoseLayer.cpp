// LoseLayer: the layout and texts when it enters, the sound and the music,
// the advertisement draw, and the two ways out.
#include "Classes/game/LoseLayer.h"

#include "Classes/board/GridObjectArray.h"
#include "Classes/data/PlayData.h"
#include "Classes/game/ResultExits.h"
#include "Classes/shell/KTSound.h"
#include "Classes/shell/Localized.h"
#include "engine/audio/AudioEngine.h"
#include "engine/ui/Button.h"
#include "engine/ui/LabelBMFontWidget.h"
#include "engine/ui/UIHelper.h"

namespace {

// The texts come from the string files, so the number replaces the first "%d"
// instead of the text being handed to printf as a format.
std::string withNumber(const char* pattern, int number) {
    std::string text = pattern ? pattern : "";
    const std::size_t at = text.find("%d");
    if (at == std::string::npos) return text;
    return text.replace(at, 2, std::to_string(number));
}

void setLabel(tp::Widget* root, const char* name, const std::string& text) {
    if (auto* label = tp::UIHelper::seek<tp::LabelBMFontWidget>(root, name)) label->setText(text);
}

}  // namespace

LoseLayer* LoseLayer::create() {
    auto* layer = new LoseLayer;
    return tp::createWith(layer, layer->init());
}

bool LoseLayer::init() { return BaseUI::init(); }

PlayData* LoseLayer::playDataOf(const GridObjectArray* board) {
    return board && board->playData ? board->playData : PlayData::data();
}

void LoseLayer::fillScoreLabels(tp::Widget* root, int level, int score, int bestScore) {
    setLabel(root, "label_title", withNumber(localized("levelX"), level));
    setLabel(root, "label_score", withNumber(localized("scoreX"), score));
    setLabel(root, "label_highscore", withNumber(localized("highScoreX"), bestScore));
}

void LoseLayer::onEnter() {
    BaseUI::onEnter();
    // Entering again (a parent re-added) must not replay the sound or stack a second layout.
    if (entered_) return;
    entered_ = true;
    const auto* board = dynamic_cast<const GridObjectArray*>(getParent());
    data_ = playDataOf(board);
    tp::AudioEngine* audio = tp::AudioEngine::getInstance();
    audio->pauseBackgroundMusic();
    KTSound::playEffect(data_, kSound);
    root_ = loadLayout(kLayout);
    if (root_) fillTexts(board);
    ResultExits::maybeShowInterstitial(kAdPercent);
}

void LoseLayer::fillTexts(const GridObjectArray* board) {
    if (!board) tp::logError("LoseLayer: not on a board, the score shows 0");
    const int level = data_->level;
    fillScoreLabels(root_, level, board ? board->score : 0, data_->getMaxScore(level));
    if (auto* button = tp::UIHelper::seek<tp::Button>(root_, "Button_quit"))
        button->setReleaseCallback([this](tp::Widget*) { end(); });
    if (auto* button = tp::UIHelper::seek<tp::Button>(root_, "Button_again"))
        button->setReleaseCallback([this](tp::Widget*) { again(); });
    setLabel(root_, "LabelBMFont_7", localized("replay"));
    setLabel(root_, "LabelBMFont_16", localized("youlose"));
    setLabel(root_, "LabelBMFont_losereason", localized("losereason"));
}

void LoseLayer::end() { ResultExits::showWorldMap(data_ ? data_ : PlayData::data(), false); }

void LoseLayer::again() { ResultExits::replayLevel(data_ ? data_ : PlayData::data()); }

// LoseLayer: the layout and texts when it enters, the sound and the music,
// the advertisement draw, and the two ways out.
#include "Classes/game/LoseLayer.h"

#include "Classes/board/GridObjectArray.h"
#include "Classes/data/PlayData.h"
#include "Classes/game/LoseReason.h"
#include "Classes/game/ResultExits.h"
#include "Classes/shell/KTSound.h"
#include "Classes/shell/Localized.h"
#include "engine/audio/AudioEngine.h"
#include "engine/ui/Button.h"
#include "engine/ui/LabelBMFontWidget.h"
#include "engine/ui/UIHelper.h"

namespace {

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
    setLabel(root, "label_title", localizedWith("levelX", {level}));
    setLabel(root, "label_score", localizedWith("scoreX", {score}));
    // A level never won has no best score: no "Best: 0" under the score just made.
    if (auto* best = tp::UIHelper::seek<tp::LabelBMFontWidget>(root, "label_highscore")) {
        best->setVisible(bestScore > 0);
        if (bestScore > 0) best->setText(localizedWith("highScoreX", {bestScore}));
    }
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
    ResultExits::prepareWorldMap(data_);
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
    // The reason names what was missing; with nothing missing the general words stay.
    const std::string reason = board ? LoseReason::describe(*board) : std::string();
    setLabel(root_, "LabelBMFont_losereason", reason.empty() ? localized("losereason") : reason);
}

void LoseLayer::end() { ResultExits::showWorldMap(data_ ? data_ : PlayData::data(), false); }

void LoseLayer::again() { ResultExits::replayLevel(data_ ? data_ : PlayData::data()); }

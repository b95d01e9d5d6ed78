// WinLayer: the backdrop, layout and texts when it enters, the stars one after
// another with their sounds, the advertisement draw, and the two ways out.
#include "Classes/game/WinLayer.h"

#include <string>

#include "Classes/board/GridObjectArray.h"
#include "Classes/data/PlayData.h"
#include "Classes/game/LoseLayer.h"
#include "Classes/game/ResultExits.h"
#include "Classes/shell/DesignSize.h"
#include "Classes/shell/KTSound.h"
#include "Classes/shell/Localized.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Scale.h"
#include "engine/actions/Sequence.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LabelBMFontWidget.h"
#include "engine/ui/UIHelper.h"

// Shows the success screen once its scene enters, and leads from there to the world map or a
// replay. ResultBoard::showWinLayer hands over the board as the user object; onEnter takes the
// player's record from it, then lays out the backdrop, texts and stars. The stars run as separate
// timed sequences that share the counter starSound_. Both buttons leave through ResultExits.
WinLayer* WinLayer::create() {
    auto* layer = new WinLayer;
    return tp::createWith(layer, layer->init());
}

bool WinLayer::init() { return BaseUI::init(); }

// Null when no user object was set or when it is not a board; onEnter then shows a score of 0 and
// no stars.
GridObjectArray* WinLayer::getBoard() const { return dynamic_cast<GridObjectArray*>(getUserObject()); }

void WinLayer::onEnter() {
    BaseUI::onEnter();
    // The cross-fade enters the scene once; a later re-entry must not stack a second screen.
    if (entered_) return;
    entered_ = true;
    const GridObjectArray* board = getBoard();
    if (!board) tp::logError("WinLayer: no board came with the win screen");
    // This has to come before the sound, the texts and the star sounds, which all use data_.
    // Without a board it is the shared record.
    data_ = LoseLayer::playDataOf(board);
    tp::AudioEngine* audio = tp::AudioEngine::getInstance();
    audio->pauseBackgroundMusic();
    KTSound::playEffect(data_, kSound);
    addBackground();
    root_ = loadLayout(kLayout);
    if (root_) {
        fillTexts(board);
        showStars(board ? board->getOwnedStarCount() : 0);
    }
    ResultExits::maybeShowInterstitial(kAdPercent);
    ResultExits::prepareWorldMap(data_);
}

void WinLayer::addBackground() {
    tp::Sprite* picture = tp::Sprite::create(kBackground);
    if (!picture) return;
    picture->setPosition(kDesignCentre);
    // Depth -1 puts the picture behind the layout, which is added after it.
    addChild(picture, -1, kBackgroundTag);
}

void WinLayer::fillTexts(const GridObjectArray* board) {
    using tp::UIHelper;
    const int level = data_->level;
    // The best score is looked up for data_->level, so the title and the best score belong to the
    // same level.
    LoseLayer::fillScoreLabels(root_, level, board ? board->score : 0, data_->getMaxScore(level));
    if (auto* label = UIHelper::seek<tp::LabelBMFontWidget>(root_, "LabelBMFont_7")) label->setText(localized("replay"));
    if (auto* label = UIHelper::seek<tp::LabelBMFontWidget>(root_, "LabelBMFont_8"))
        label->setText(localized("nextlevel"));
    if (auto* button = UIHelper::seek<tp::Button>(root_, "Button_next"))
        button->setReleaseCallback([this](tp::Widget*) { next(); });
    if (auto* button = UIHelper::seek<tp::Button>(root_, "Button_again"))
        button->setReleaseCallback([this](tp::Widget*) { again(); });
}

void WinLayer::showStars(int count) {
    // All three stars are hidden first and only the won ones get an action: with count 2, i = 0
    // and 1 are animated and ImageView_star3 stays hidden.
    for (int i = 0; i < 3; ++i) {
        auto* star = tp::UIHelper::seek<tp::Widget>(root_, "ImageView_star" + std::to_string(i + 1));
        if (!star) continue;
        star->setVisible(false);
        if (i >= count) continue;
        // The zoom shows a picture drawn for its large start (kZoomPictureShare of scale 10),
        // so the star is sharp while it falls; at rest it is the layout's own picture again.
        auto* image = dynamic_cast<tp::ImageView*>(star);
        // The name must be read before loadTexture puts the zoom picture in its place, or there
        // would be nothing to go back to.
        const std::string restPicture = image ? image->getTextureName() : "";
        const bool zooms = image && image->loadTexture(kZoomPicture);
        const float share = zooms ? kZoomPictureShare : 1;
        // With the zoom picture the scale runs from 10 * 0.2 = 2 down to 0.2; without it, from 10
        // down to 1. The picture is five times as large, so both look the same size on screen.
        star->setScale(kStarStartScale * share);
        star->runAction(tp::Sequence::create({
            tp::DelayTime::create(kStarWaits[i]),
            tp::Show::create(),
            tp::ScaleTo::create(kStarShrinkSeconds, share),
            tp::CallFunc::create([star, image, zooms, restPicture] {
                if (!zooms) return;
                // Picture and scale change in the same call. At five times the size, scale 0.2
                // matches the layout's picture at scale 1, so the star does not jump.
                image->loadTexture(restPicture);
                star->setScale(1);
            }),
            tp::CallFunc::create([this] { playStarSfx(); }),
        }));
    }
}

void WinLayer::playStarSfx() {
    // The number comes from the order of the calls, not from the star. It fits because the waits
    // grow by 0.4 s while each shrink takes the same time, so star 1 always finishes first.
    KTSound::playEffect(data_, "sfx/" + std::to_string(starSound_) + "_star.mp3");
    ++starSound_;
}

// Passing true makes the map's marker walk on, unlike the quit button of LoseLayer. Before onEnter
// data_ is still null, hence the fallback.
void WinLayer::next() { ResultExits::showWorldMap(data_ ? data_ : PlayData::data(), true); }

// The level replayed is the record's current one. If its scene cannot be built, replayLevel
// returns false and this screen stays.
void WinLayer::again() { ResultExits::replayLevel(data_ ? data_ : PlayData::data()); }

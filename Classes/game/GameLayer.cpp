// GameLayer: building the HUD (in the order the steps run), the counters the
// board sets, the score bar with its star markers, the back key and the back
// button. The items are in GameLayerItems.cpp.
#include "Classes/game/GameLayer.h"

#include <cstdio>

#include "Classes/board/GridObjectArray.h"
#include "Classes/data/PlayData.h"
#include "Classes/game/EndLayer.h"
#include "Classes/shell/KeybackLayer.h"
#include "Classes/shell/Localized.h"
#include "engine/actions/Scale.h"
#include "engine/actions/Sequence.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LabelBMFontWidget.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/UIHelper.h"

namespace {

// Builds the in-play display from a layout chosen by the board's target mode, then keeps its
// labels, bar and stars in step with the board. initWithBoard runs the build once: it looks the
// widgets up by name, and the later steps fill, shift or hide them through the stored pointers.
// After that the change methods write to those same widgets; some take the new value as an
// argument, while changeScoreLeve reads score and targets from the board itself. Widget pointers
// may be null, so the steps test them and a display without a layout still runs. Player settings
// and item charges come through playData, which needs board_ to be set first.
GameLayer* instance = nullptr;

const char* const kStarNames[3] = {"star1", "star2", "star3"};
const char* const kStarSounds[3] = {"sfx/1_star.mp3", "sfx/2_star.mp3", "sfx/3_star.mp3"};

// Minutes are not wrapped into hours: 75 gives "01:15" and 6000 gives "100:00".
std::string minutesAndSeconds(int seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
    return text;
}

// Takes a null label, so callers can pass a stored widget pointer without testing it first.
void setText(tp::LabelBMFontWidget* label, const std::string& text) {
    if (label) label->setText(text);
}

// Shifts relative to where the widget stands now, so a second call with the same values moves it
// again. The build steps that use it must run once per layout.
void moveBy(tp::Widget* widget, float dx, float dy) {
    if (widget) widget->setPosition(widget->getPosition() + tp::Vec2(dx, dy));
}

// For names that only one of the two layouts holds. The result is null when the widget has another
// type, so callers must test it.
template <typename T>
T* optionalWidget(tp::Node* root, const char* name) {
    return dynamic_cast<T*>(tp::UIHelper::seekWidgetByName(root, name));
}

}  // namespace

GameLayer* GameLayer::create(GridObjectArray* board) {
    auto* layer = new GameLayer;
    return tp::createWith(layer, layer->initWithBoard(board));
}

GameLayer* GameLayer::getIns() { return instance; }

GameLayer::~GameLayer() {
    if (instance == this) instance = nullptr;
}

bool GameLayer::initWithBoard(GridObjectArray* board) {
    TP_ASSERT(board != nullptr);
    // The explicit test still ends the build where the assertion lets execution go on. It returns
    // before instance is touched, so a failed build leaves an earlier HUD registered.
    if (!board || !UILayer::init()) return false;
    // Must come before startMusic: playData looks at board_ to pick the record whose music setting
    // counts.
    board_ = board;
    startMusic();
    instance = this;
    setKeypadEnabled(true);
    loadLayout();
    // Without a layout these steps are skipped and the build still succeeds, leaving a registered
    // HUD whose widget pointers are all null.
    if (root_) {
        findWidgets();
        setUpBackButton();
        // The goal line shows the score needed for the first star, not the third.
        changeGoalScore(board_->scoreTarget[0]);
        setUpCounters();
        changeScore(0);
        setUpCaptions();
        // Set directly rather than through changeScoreLeve, which would show a full bar for a
        // level whose third target is 0 and could already award stars.
        if (scoreBar_) scoreBar_->setPercent(0);
        setUpItems();
        placeStarMarkers();
    }
    // Play start turns touch on.
    setTouchEnabled(false);
    return true;
}

// --- building ------------------------------------------------------------------

void GameLayer::startMusic() {
    if (PlayData* data = playData(); data && data->getMusicTag())
        tp::AudioEngine::getInstance()->playBackgroundMusic(kMusic, true);
}

void GameLayer::loadLayout() {
    const int mode = board_->targetMode;
    const char* file = (mode == 2 || mode == 3) ? kLayoutCollect : kLayoutScore;
    root_ = tp::LayoutReader::widgetFromFile(file);
    if (!root_) return;  // the reader logged why; the HUD goes on without widgets
    addWidget(root_);
    tp::Director* director = tp::Director::getInstance();
    // The layout's origin is its lower edge, so it is placed one layout height below the visible
    // top. With a visible origin of 0 and a height of 1136, y becomes 176 and the layout spans 176
    // to 1136.
    const float top = director->getVisibleOrigin().y + director->getVisibleSize().height;
    root_->setPosition(0, top - kLayoutHeight);
}

void GameLayer::findWidgets() {
    using tp::UIHelper;
    backButton_ = UIHelper::seek<tp::Widget>(root_, "Button_back");
    target_ = UIHelper::seek<tp::LabelBMFontWidget>(root_, "target");
    score_ = UIHelper::seek<tp::LabelBMFontWidget>(root_, "score");
    scoreBar_ = UIHelper::seek<tp::LoadingBar>(root_, "LoadingBar_score");
    for (int i = 0; i < 3; ++i) stars_[i] = UIHelper::seek<tp::ImageView>(root_, kStarNames[i]);
    leftStep_ = UIHelper::seek<tp::LabelBMFontWidget>(root_, "leftStep");
    // The second caption word exists in the collecting layout only.
    leftWord_ = optionalWidget<tp::LabelBMFontWidget>(root_, "LabelBMFont_20");
    leftStepCount_ = UIHelper::seek<tp::LabelBMFontWidget>(root_, "leftStepCount");
    peach_ = UIHelper::seek<tp::ImageView>(root_, "ImageView_peach");
    peachCount_ = UIHelper::seek<tp::LabelBMFontWidget>(root_, "LabelBMFont_peachCount");
    xiandan_ = UIHelper::seek<tp::ImageView>(root_, "ImageView_xiandan");
    xiandanCount_ = UIHelper::seek<tp::LabelBMFontWidget>(root_, "LabelBMFont_xiandanCount");
    // The jelly counter exists in the score and jelly layout only.
    jelly_ = optionalWidget<tp::ImageView>(root_, "ImageView_jelly");
    jellyCount_ = optionalWidget<tp::LabelBMFontWidget>(root_, "LabelBMFont_jellyCount");
    hammer_ = UIHelper::seek<tp::ImageView>(root_, "ImageView_hamber");
    hammerCount_ = UIHelper::seek<tp::LabelBMFontWidget>(root_, "LabelBMFont_hamberCount");
    extraStep_ = UIHelper::seek<tp::ImageView>(root_, "ImageView_add5");
    extraStepCount_ = UIHelper::seek<tp::LabelBMFontWidget>(root_, "LabelBMFont_add5Count");
}

// The callback holds a plain this pointer, which fits because the button lives in the layout tree,
// a child of this HUD. It is bound here, but the button takes no touches yet.
void GameLayer::setUpBackButton() {
    if (!backButton_) return;
    backButton_->setReleaseCallback([this](tp::Widget*) { openQuitOffer(); });
    backButton_->setTouchEnabled(false);
}

void GameLayer::setUpCounters() {
    const int mode = board_->targetMode;
    // The second ingredient kind decides whether a mode 2 level shows one counter or two.
    const bool needsXiandan = board_->ingredientKinds[1].needed > 0;
    if (mode == 3 || (mode == 2 && !needsXiandan)) {
        // One counter left: it takes the middle of the pair's place.
        if (xiandan_) xiandan_->setVisible(false);
        if (xiandanCount_) xiandanCount_->setVisible(false);
        moveBy(peach_, kLoneCounterShiftX, 0);
        moveBy(peachCount_, kLoneCounterShiftX, 0);
    }
    // Gourds reuse the first counter's picture and label. In mode 3 the picture is therefore moved
    // twice, 25 right as the lone counter and then 4 down for the gourd frame, while its count
    // label only moves right.
    if (mode == 3 && peach_) {
        peach_->loadTexture(kGourdFrame, tp::TextureSource::Frame);
        moveBy(peach_, 0, kGourdIconShiftY);
    }
    if (mode == 1 && jelly_ && jellyCount_) {
        jelly_->setVisible(true);
        jellyCount_->setVisible(true);
        moveBy(target_, 0, kJellyTargetShiftY);
        changeJelly(board_->jellyLeft);
    }
}

// Picks caption words and the first counter value together, so the caption and the number's format
// agree. Only a score level with a time limit shows a clock, so 90 seconds left reads "01:30"; a
// jelly level shows moves whatever its limit.
void GameLayer::setUpCaptions() {
    const int mode = board_->targetMode;
    if (mode == 2 || mode == 3) {
        setText(leftStep_, localized("step"));
        setText(leftWord_, localized("left"));
        changeTimeOrStemp(board_->getLeftMove(), false);
    } else if (mode == 0 && board_->getTimeLimit() > 0) {
        setText(leftStep_, localized("leftTime"));
        changeTimeOrStemp(board_->getLeftTime(), true);
    } else {
        setText(leftStep_, localized("leftStep"));
        changeTimeOrStemp(board_->getLeftMove(), false);
    }
}

void GameLayer::setUpItems() {
    PlayData* data = playData();
    // Without a player record both items count as locked. An open flag therefore implies that data
    // is not null, which the charge lookups below rely on.
    const bool hammerOpen = data && data->isHoleUnlocked(kHammerSlot);
    const bool extraStepOpen = data && data->isHoleUnlocked(kExtraStepSlot);
    if (hammerOpen) {
        setText(hammerCount_, std::to_string(data->getHeroCount(kHammerSlot)));
    } else if (hammer_) {
        // Hiding the picture also switches the item off, since touchHammer ignores a hammer that
        // is not visible. The extra steps work the same way.
        hammer_->setVisible(false);
    }
    if (extraStepOpen) {
        setText(extraStepCount_, std::to_string(data->getHeroCount(kExtraStepSlot)));
    } else if (extraStep_) {
        extraStep_->setVisible(false);
    }
    // A slot's lock lies under its item: an open slot hides it, or the armed
    // hammer would blink into a padlock.
    if (auto* lock = tp::UIHelper::seek<tp::Widget>(root_, "Image_hamberLock")) lock->setVisible(!hammerOpen);
    if (auto* lock = tp::UIHelper::seek<tp::Widget>(root_, "Image_add5Lock")) lock->setVisible(!extraStepOpen);
}

void GameLayer::placeStarMarkers() {
    const int last = board_->scoreTarget[2];
    // Also guards the division by the last target below.
    if (!scoreBar_ || last <= 0) {
        if (last <= 0) tp::logError("GameLayer: the level has no third score target; the star markers stay put");
        return;
    }
    // The bar's ends in world points, so the markers need not share its parent.
    const tp::Rect box = scoreBar_->getBoundingBox();
    tp::Node* barParent = scoreBar_->getParent();
    const tp::Vec2 left = barParent->convertToWorldSpace(tp::Vec2(box.minX(), box.midY()));
    const tp::Vec2 right = barParent->convertToWorldSpace(tp::Vec2(box.maxX(), box.midY()));
    for (int i = 0; i < 3; ++i) {
        tp::ImageView* star = stars_[i];
        if (!star || !star->getParent()) continue;
        // Each marker stands at its target's share of the last one. With targets 1000, 2000 and
        // 4000 on a bar from x 100 to 300, the shares 0.25, 0.5 and 1 give 150, 200 and 300, and
        // the inset brings the third back to 290.
        const float share = static_cast<float>(board_->scoreTarget[i]) / static_cast<float>(last);
        float x = left.x + (right.x - left.x) * share;
        if (i == 2) x -= kLastStarInset;
        // Only x is taken from the converted point, so the 0 for y is a filler and the marker
        // keeps the height the layout gave it.
        const tp::Vec2 local = star->getParent()->convertToNodeSpace(tp::Vec2(x, 0));
        star->setPositionX(local.x);
    }
}

// --- what the board tells the HUD ------------------------------------------------

void GameLayer::changeTimeOrStemp(int value, bool isTime) {
    if (!leftStepCount_) return;
    if (isTime) {
        leftStepCount_->setText(minutesAndSeconds(value));
        return;
    }
    leftStepCount_->setText(std::to_string(value));
    // With reduced motion the number still changes, only the pulse is left out.
    if (playData() && playData()->getReducedMotion()) return;
    // A new pulse starts from wherever the last one left the label.
    leftStepCount_->stopAllActionsByTag(kPulseTag);
    tp::Action* pulse = tp::Sequence::create(tp::ScaleTo::create(kPulseHalfSeconds, kPulseScale),
                                             tp::ScaleTo::create(kPulseHalfSeconds, 1.0f));
    // The tag is what lets the next call find and stop this pulse; without it, quick moves would
    // run several scalings on one label at once.
    pulse->setTag(kPulseTag);
    leftStepCount_->runAction(pulse);
}

void GameLayer::changeScore(int score) { setText(score_, std::to_string(score)); }

// Safe to call after any score change, since starReached_ keeps a star from being awarded twice.
// One jump can award several: from 900 to 2500 with targets 1000, 2000 and 4000, stars 1 and 2 are
// both reached in the same call. The loop relies on the targets rising.
void GameLayer::changeScoreLeve() {
    const int score = board_->score;
    const int* targets = board_->scoreTarget;
    // Each star is only tested once the one below it is reached.
    for (int i = 0; i < 3; ++i) {
        if (score < targets[i]) break;
        if (!starReached_[i]) reachStar(i + 1);
    }
    // The product is formed in 64 bits so a large score cannot overflow it. The division drops the
    // fraction, so 2999 of 4000 shows 74, and the bar is full only once the target is really met;
    // higher scores are held at 100.
    if (scoreBar_) {
        // A level without a third target counts as full once play starts.
        const long long percent = targets[2] > 0 ? static_cast<long long>(score) * 100 / targets[2] : 100;
        scoreBar_->setPercent(static_cast<float>(percent > 100 ? 100 : percent));
    }
    changeScore(score);
}

// Takes star numbers 1 to 3, while the arrays count from 0. The flag is set whether or not the
// layout has the marker, so the sound is not repeated on later score changes.
void GameLayer::reachStar(int star) {
    starReached_[star - 1] = true;
    if (tp::ImageView* marker = stars_[star - 1]) marker->loadTexture(kStarFrameGold, tp::TextureSource::Frame);
    if (soundOn()) tp::AudioEngine::getInstance()->playEffect(kStarSounds[star - 1]);
}

void GameLayer::changeGoalScore(int target) { setText(target_, localizedWith("target0", {target})); }

void GameLayer::changePeach(int arrived) { setCount(peachCount_, arrived, board_->ingredientKinds[0].needed); }

void GameLayer::changeXiandan(int arrived) {
    setCount(xiandanCount_, arrived, board_->ingredientKinds[1].needed);
}

void GameLayer::changeHulu(int collected) { setCount(peachCount_, collected, board_->getNeedGourd()); }

void GameLayer::changeJelly(int left) { setText(jellyCount_, std::to_string(left)); }

// The count is the total so far, not an increase, and it is not capped: 6 of 5 reads "6/5".
void GameLayer::setCount(tp::LabelBMFontWidget* label, int count, int needed) {
    setText(label, std::to_string(count) + "/" + std::to_string(needed));
}

tp::Vec2 GameLayer::getHuluPosition() const {
    // Without the picture, the HUD's own origin serves as the target, so callers get a usable
    // point in either case.
    if (!peach_ || !peach_->getParent()) return convertToWorldSpace(tp::Vec2());
    return peach_->getParent()->convertToWorldSpace(peach_->getPosition());
}

tp::Widget* GameLayer::getHammerWidget() const { return hammer_; }

tp::Widget* GameLayer::getExtraStepWidget() const { return extraStep_; }

// --- keys and buttons --------------------------------------------------------------

void GameLayer::keyBackClicked() { KeybackLayer::create(); }

void GameLayer::openQuitOffer() {
    // One offer at a time: a second tap while it slides in must not stack another.
    if (!board_ || EndLayer::getIns()) return;
    if (EndLayer* offer = EndLayer::create(true)) board_->addChild(offer);
}

// --- player record -------------------------------------------------------------------

PlayData* GameLayer::playData() const {
    // The board's record, so a test board over its own record keeps the HUD on it too.
    return board_ && board_->playData ? board_->playData : PlayData::data();
}

// Having no player record counts as sound off.
bool GameLayer::soundOn() const {
    PlayData* data = playData();
    return data && data->getSoundTag();
}

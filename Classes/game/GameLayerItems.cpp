// GameLayer: the two usable items. A touch on the hammer arms it (it blinks)
// and the next touch lands it on a board cell; a touch on the extra steps
// gives moves or seconds. Without a charge the item-lack notice shows.
#include <string>

#include "Classes/board/GridObjectArray.h"
#include "Classes/data/PlayData.h"
#include "Classes/game/GameLayer.h"
#include "Classes/shell/Localized.h"
#include "Classes/shell/NoticeLayer.h"
#include "Classes/tutorial/KTTeachLayer.h"
#include "engine/actions/Blink.h"
#include "engine/actions/RepeatForever.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LabelBMFontWidget.h"

namespace {

constexpr int kFirstHero = 1;
constexpr int kLastHero = 5;

}  // namespace

bool GameLayer::onTouchBegan(tp::Touch* touch) {
    const bool taken = UILayer::onTouchBegan(touch);
    if (!board_ || !board_->canUseHeroAction()) return taken;
    const tp::Vec2 location = touch->getLocation();
    // A touch an item took is kept from the board, so it starts no swap.
    if (hammerArmed_) return useHammerAt(location) || taken;
    if (touchHammer(location)) return true;
    if (touchExtraSteps(location)) return true;
    return taken;
}

bool GameLayer::useHammerAt(tp::Vec2 location) {
    stopHammerBlink();
    hammerArmed_ = false;
    const signed char index = board_->getObjectIndexFromPoint(location);
    if (index == kNoCell) return true;
    const int row = index / kGridSize, column = index % kGridSize;
    const GridObject* cell = board_->grid[row][column];
    // An ingredient must reach its exit: the hammer only disarms on it.
    if (cell->isIngredient()) return true;
    // Busy until the cascade ends, so no second item or swap lands on a board in motion.
    board_->startItemCascade();
    board_->objectCrushNoAffectRound(row, column, true);
    while (!board_->specialObjects->empty()) board_->crushSpecialObject();
    scheduleOnce([this](float) { objectFill(); }, kHammerFillDelay, "hammerFill");
    useHero(kHammerSlot);
    if (soundOn()) tp::AudioEngine::getInstance()->playEffect("sfx/chocolate_removed.mp3");
    return true;
}

bool GameLayer::touchHammer(tp::Vec2 location) {
    if (!hammer_ || !hammer_->isVisible() || !touchInside(hammer_, location)) return false;
    PlayData* data = playData();
    if (!data || data->getHeroCount(kHammerSlot) <= 0) {
        showItemLack();
        return true;
    }
    tp::Action* blink = tp::RepeatForever::create(tp::Blink::create(1.0f, 2));
    blink->setTag(kHammerBlinkTag);
    hammer_->runAction(blink);
    hammerArmed_ = true;
    return true;
}

bool GameLayer::touchExtraSteps(tp::Vec2 location) {
    if (!extraStep_ || !extraStep_->isVisible() || !touchInside(extraStep_, location)) return false;
    PlayData* data = playData();
    if (!data || data->getHeroCount(kExtraStepSlot) <= 0) {
        showItemLack();
        return true;
    }
    if (board_->isTimeLevel()) {
        board_->addTime(kExtraSeconds);
    } else {
        board_->addStep(kExtraSteps);
    }
    useHero(kExtraStepSlot);
    if (soundOn()) tp::AudioEngine::getInstance()->playEffect("sfx/colour_bomb_created.mp3");
    return true;
}

void GameLayer::stopHammerBlink() {
    if (!hammer_) return;
    hammer_->stopActionByTag(kHammerBlinkTag);
    hammer_->setVisible(true);
}

void GameLayer::showItemLack() {
    if (NoticeLayer* notice = NoticeLayer::create(localized("itemLack"), localized("lackContent2"), nullptr))
        addChild(notice);
}

bool GameLayer::touchInside(const tp::Widget* widget, tp::Vec2 location) {
    // The widget's content box centred on its world position.
    const tp::Node* parent = widget->getParent();
    const tp::Vec2 centre = parent ? parent->convertToWorldSpace(widget->getPosition()) : widget->getPosition();
    const tp::Size size = widget->getContentSize();
    return location.x >= centre.x - size.width / 2 && location.x <= centre.x + size.width / 2 &&
           location.y >= centre.y - size.height / 2 && location.y <= centre.y + size.height / 2;
}

void GameLayer::useHero(int k) {
    if (k < kFirstHero || k > kLastHero) return;
    PlayData* data = playData();
    if (!data || data->getHeroCount(k) <= 0) return;
    data->ownHero(k, -1);
    tp::LabelBMFontWidget* count = k == kHammerSlot ? hammerCount_ : k == kExtraStepSlot ? extraStepCount_ : nullptr;
    if (count) count->setText(std::to_string(data->getHeroCount(k)));
    if (board_) board_->chocolateHit = true;
    if (data->level == kHammerLeadLevel && data->hasLevelLead(kHammerLeadLevel) &&
        !data->isLevelLeadPassed(kHammerLeadLevel)) {
        scheduleOnce([this](float) { nextLead(); }, kHammerLeadDelay, "nextLead");
    }
}

void GameLayer::objectFill() {
    // A level given up meanwhile starts no refill.
    if (board_ && !board_->levelFinished) board_->objectFill();
}

void GameLayer::nextLead() {
    if (!board_ || board_->leadSeq != kHammerLeadSeq) return;
    if (KTTeachLayer* teach = KTTeachLayer::create()) teach->setLeadSeq(board_->leadSeq);
}

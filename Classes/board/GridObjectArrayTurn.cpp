// GridObjectArray: the opening (goal banner, start of play), the per-frame
// update and the bracket around a turn (its start, its end, counting moves
// and seconds).
//
// The opening in seconds after the slide-in (0.7 s):
//   0     banner and icon come in, swoop-in sound, busy
//   2.2   swoop-out sound
//   2.5   play starts (3.7 s with TangSheng, who adds 1.2 s)
#include <algorithm>
#include <string>

#include "Classes/board/BoardSprites.h"
#include "Classes/board/GridObjectArray.h"
#include "Classes/data/PlayData.h"
#include "Classes/shell/DesignSize.h"
#include "Classes/shell/KTSound.h"
#include "Classes/shell/Localized.h"
#include "Classes/tutorial/BaseGuide.h"
#include "Classes/tutorial/KTTeachLayer.h"
#include "Classes/tutorial/UnlockBombGuide.h"
#include "Classes/tutorial/UnlockExtraStepGuide.h"
#include "Classes/tutorial/UnlockHammerGuide.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

// The levels that open an item start its guide with play, the first time only.
void startUnlockGuide(int level) {
    switch (level) {
        case 6:
            if (!UnlockHammerGuide::isGuideOver()) UnlockHammerGuide::createAndActive();
            break;
        case 7:
            if (!UnlockExtraStepGuide::isGuideOver()) UnlockExtraStepGuide::createAndActive();
            break;
        case 9:
            if (!UnlockBombGuide::isGuideOver()) UnlockBombGuide::createAndActive();
            break;
        default:
            break;
    }
}

constexpr float kHintAfter = 3.0f;   // seconds of stillness before the hint shows
constexpr int kTimeWarningFrom = 10;  // seconds left when the warning starts
constexpr int kLeadStepEveryTurnUpTo = 5;  // last level whose lesson goes on at each turn end

// The overlay advances the counter itself; 0 (no lesson or a finished group) shows nothing.
void showLeadStep(int& leadSeq) {
    if (leadSeq <= 0) return;
    if (KTTeachLayer* teach = KTTeachLayer::create()) teach->setLeadSeq(leadSeq);
}

// A lesson step or an unlock guide stands over the running scene.
bool tutorialOnScreen() {
    tp::Scene* scene = tp::Director::getInstance()->getRunningScene();
    if (!scene) return false;
    if (scene->getChildByTag(KTTeachLayer::kTag)) return true;
    // Every guide stands at BaseGuide::kZOrder: only those children are asked their type,
    // as this runs every frame of a time level.
    for (tp::Node* child : scene->getChildren())
        if (child->getLocalZOrder() == BaseGuide::kZOrder && dynamic_cast<BaseGuide*>(child)) return true;
    return false;
}

}  // namespace

void GridObjectArray::showHengfu() {
    const GoalBanner goal = goalBanner();
    tp::Sprite* banner = addGoalBanner(goal.text);
    addGoalIcon(banner, goal.icon);
    slideGoalBanner(banner);
    playSound("sfx/info_swoop_in1.mp3");
    scheduleOnce([this](float) { playSound("sfx/info_swoop_out1.mp3"); }, 2.2f, "hengfuOut");
    scheduleOnce([this](float) { gameStart(); }, 2.5f, "gameStart");
    actionRunning = true;
}

GridObjectArray::GoalBanner GridObjectArray::goalBanner() const {
    const bool chinese = std::string(localized("language")) == "chinese";
    GoalBanner goal;
    switch (targetMode) {
        case TARGET_SCORE:
            if (isTimeLevel()) {
                goal.text = chinese ? fillNumbers(localized("getScoreinTime"), {getLeftTime(), targetScore})
                                    : fillNumbers(localized("getScoreinTime"), {targetScore, getLeftTime()});
            } else {
                goal.text = chinese ? fillNumbers(localized("getScoreinStep"), {getLeftMove(), targetScore})
                                    : fillNumbers(localized("getScoreinStep"), {targetScore, getLeftMove()});
            }
            break;
        case TARGET_JELLY:
            goal.text = localized("clearAllJelly");
            goal.icon = "wuping.png";
            break;
        case TARGET_INGREDIENTS:
            goal.text = localized("saveFruit");
            goal.icon = "wuping2.png";
            break;
        case TARGET_GOURDS:
            goal.text = fillNumbers(localized("collectFruit"), {getNeedGourd()});
            goal.icon = "wuping3.png";
            break;
        default:
            break;
    }
    return goal;
}

tp::Sprite* GridObjectArray::addGoalBanner(const std::string& text) {
    const float top = tp::Director::getInstance()->getVisibleTop();
    tp::Sprite* banner = BoardSprites::fromFrame(getHengfuName());
    const tp::Size size = banner->getContentSize();
    banner->setPosition(kDesignCentreX, top + 0.6f * size.height);
    addChild(banner, 99, kGoalBannerTag);
    if (tp::LabelTTF* label = tp::LabelTTF::create(text, "Arial", 32, tp::Size(260, 130), tp::TextHAlignment::Center,
                                                   tp::TextVAlignment::Center)) {
        label->setColor(tp::Color3B(152, 62, 68));
        label->setPosition(340, size.height / 2);
        banner->addChild(label);
    }
    return banner;
}

// The icon slides in from the banner's left edge, rocking, and out again before the banner leaves.
void GridObjectArray::addGoalIcon(tp::Sprite* banner, const char* icon) {
    const float middle = banner->getContentSize().height / 2;
    tp::Sprite* picture = BoardSprites::fromFrame(icon);
    picture->setVisible(false);
    picture->setPosition(-150, middle);
    picture->setRotation(5);
    banner->addChild(picture);
    picture->runAction(tp::Sequence::create(
        tp::DelayTime::create(0.4f), tp::Show::create(),
        tp::EaseOut::create(tp::MoveTo::create(0.3f, tp::Vec2(120, middle)), 2.0f), tp::DelayTime::create(1.0f),
        tp::EaseIn::create(tp::MoveTo::create(0.3f, tp::Vec2(-150, middle)), 2.0f), tp::RemoveSelf::create()));
    picture->runAction(
        tp::RepeatForever::create(tp::Sequence::create(tp::RotateBy::create(0.3f, -10), tp::RotateBy::create(0.3f, 10))));
}

// Down to the centre in 0.3 s, 1.9 s there, back above the top in 0.3 s.
void GridObjectArray::slideGoalBanner(tp::Sprite* banner) {
    const tp::Vec2 start = banner->getPosition();
    banner->runAction(tp::Sequence::create(tp::EaseInOut::create(tp::MoveTo::create(0.3f, kDesignCentre), 2.0f),
                                           tp::DelayTime::create(1.9f), tp::MoveTo::create(0.3f, start),
                                           tp::RemoveSelf::create()));
}

void GridObjectArray::gameStart() {
    if (tangShengStep() > 0) {
        scheduleOnce([this](float) { excuteStart(); }, 1.2f, "excuteStart");
    } else {
        excuteStart();
    }
}

void GridObjectArray::excuteStart() {
    playStarted = true;
    scheduleUpdate();
    crushRunning = false;
    actionRunning = false;
    changedPending = false;
    isCombin = false;
    timeWarningSound = 0;
    hudSetTouch(true);
    setTouchEnabled(true);
    if (initEmptyGrid()) {
        objectFill();
        startAction(1.08f);
    }
    clockHeld_ = false;
    if (isTimeLevel()) startClock();
    showLeadStep(leadSeq);
    startUnlockGuide(playData ? playData->level : 0);
}

void GridObjectArray::startClock() { schedule([this](float) { useOneSecond(); }, 1.0f, "useOneSecond"); }

void GridObjectArray::holdClockForTutorial() {
    // The player reads a lesson or a guide on the time they are given: the clock stops
    // while one is up and starts a whole second afresh when it goes.
    const bool held = tutorialOnScreen();
    if (held == clockHeld_) return;
    clockHeld_ = held;
    if (held) {
        unschedule("useOneSecond");
    } else {
        startClock();
    }
}

void GridObjectArray::update(float dt) {
    if (isTimeLevel() && !levelFinished) holdClockForTutorial();
    if (!crushRunning) {
        idleTime += dt;
        if (idleTime >= kHintAfter) {
            showHint();
            idleTime = 0;
        }
        if (timeLimit_ > 0) levelFinishCheck();
    }
    if (levelFinished || targetMode != TARGET_SCORE || timeLimit_ <= 0) return;
    // An effect like any other: it sounds only with the sound setting on.
    const bool soundOn = KTSound::effectsOn(playData);
    if (getLeftTime() <= kTimeWarningFrom && timeWarningSound == 0 && soundOn) {
        timeWarningSound =
            static_cast<int>(tp::AudioEngine::getInstance()->playEffect("sfx/time_warning.mp3", true));
    } else if (getLeftTime() > kTimeWarningFrom) {
        stopTimeWarning();
    }
}

void GridObjectArray::stopTimeWarning() {
    if (timeWarningSound == 0) return;
    tp::AudioEngine::getInstance()->stopEffect(static_cast<unsigned>(timeWarningSound));
    timeWarningSound = 0;
}

void GridObjectArray::turnBegin() {
    chocolateHit = false;
    turnBeginWithoutChocklate();
}

void GridObjectArray::turnBeginWithoutChocklate() {
    if (combo < 1) combo = 1;
    crushRunning = true;
    timeBonus4Done = false;
    timeBonus5Done = false;
    licoriceSpawned = -1;
    if (random_.next() % 100 <= 29) licoriceSpawned = 0;
    pepperSpawned = 0;
    stopHint();
    if (isMoveLevel()) useOneMove();
    KTTeachLayer::removeTeach();
}

void GridObjectArray::turnEnd(GridPointArray* chocolates) {
    timeBonus4Done = false;
    timeBonus5Done = false;
    if (chocolates) growChocolate(*chocolates);
    crushRunning = false;
    idleTime = 0;
    combo = 0;
    licoriceSpawned = -1;
    pepperSpawned = 0;
    // The first five levels walk through their lesson one taught move per turn.
    if (playData && playData->level <= kLeadStepEveryTurnUpTo) showLeadStep(leadSeq);
    if (isMoveLevel()) levelFinishCheck();
}

int GridObjectArray::getCountdownNumber(int row, int column) const {
    const GridObject* cell = cellAt(row, column);
    if (!cell || !cell->isCountdownPiece()) return -1;
    tp::Node* clock = cell->objectImage->getChildByTag(kClockTag);
    auto* label = clock ? dynamic_cast<tp::LabelTTF*>(clock->getChildByTag(kClockTag)) : nullptr;
    return label ? std::atoi(label->getString().c_str()) : -1;
}

void GridObjectArray::useOneMove() {
    setLeftMove(static_cast<short>(std::max(0, getLeftMove() - 1)));
    hudShowCounter(getLeftMove(), false);
    if (pepperTurns <= 0) return;
    for (int row = minRow; row <= maxRow; ++row) {
        for (int column = minCol; column <= maxCol; ++column) {
            const int number = getCountdownNumber(row, column);
            if (number < 0) continue;
            tp::Node* clock = grid[row][column]->objectImage->getChildByTag(kClockTag);
            static_cast<tp::LabelTTF*>(clock->getChildByTag(kClockTag))->setString(std::to_string(number - 1));
        }
    }
}

void GridObjectArray::useOneSecond() {
    setLeftTime(static_cast<short>(std::max(0, getLeftTime() - 1)));
    hudShowCounter(getLeftTime(), true);
}

void GridObjectArray::addStep(signed char moves) {
    setLeftMove(static_cast<short>(getLeftMove() + moves));
    hudShowCounter(getLeftMove(), false);
}

void GridObjectArray::addTime(float seconds) {
    if (levelFinished) return;
    setLeftTime(static_cast<short>(getLeftTime() + static_cast<int>(seconds)));
    hudShowCounter(getLeftTime(), true);
}

void GridObjectArray::levelFinishCheck() {
    bool over = false;
    switch (targetMode) {
        case TARGET_SCORE:
            if (timeLimit_ >= 1) {
                over = getLeftTime() <= 0;
            } else if (moveLimit_ >= 1) {
                over = getLeftMove() < 1;
            }
            break;
        case TARGET_JELLY: over = getLeftMove() < 1 || jellyLeft < 1; break;
        case TARGET_INGREDIENTS: over = getLeftMove() < 1 || isAllIngredientsReached(); break;
        case TARGET_GOURDS: over = getLeftMove() < 1 || gourdCount >= getNeedGourd(); break;
        default: break;
    }
    if (pepperTurns > 0) {
        for (int row = minRow; row <= maxRow; ++row) {
            for (int column = minCol; column <= maxCol; ++column) {
                const int number = getCountdownNumber(row, column);
                if (number >= 0 && number < 1) {
                    pepperExpired = true;
                    over = true;
                }
            }
        }
    }
    // While the quit offer is open the level's end waits for the player's choice
    // (checked again when the offer closes), so no second result dialog stacks on it.
    if (!over || quitOfferOpen()) return;
    stopPlay();
    levelFinishAct();
}

void GridObjectArray::stopPlay() {
    stopTimeWarning();
    levelFinished = true;
    setTouchEnabled(false);
    hudSetTouch(false);
    unscheduleUpdate();
    unscheduleAllCallbacks();
    swapFrom = kNoCell;
    swapTo = kNoCell;
}

bool GridObjectArray::isStill() const {
    if (!playStarted || crushRunning || actionRunning || !isTouchEnabled() || levelFinished) return false;
    for (const char* pending : {"dropingStop", "crushFill", "checkCrush", "resetAllGrid", "stopAction", "gameStart",
                                "excuteStart", "reorderImageOrder"}) {
        if (isScheduled(pending)) return false;
    }
    for (int row = minRow; row <= maxRow; ++row) {
        for (int column = minCol; column <= maxCol; ++column) {
            const GridObject* cell = grid[row][column];
            if (cell->fakeImage) return false;
            if (!cell->objectImage || !cell->gridImage) continue;
            const tp::Vec2 at = cell->objectImage->getPosition() - cell->gridImage->getPosition();
            if (std::fabs(at.x) > 0.5f || std::fabs(at.y) > 0.5f) return false;
        }
    }
    return true;
}

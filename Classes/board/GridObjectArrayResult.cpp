// GridObjectArray: the result of a level: won or lost, the stars, opening the
// result dialog and continuing after a failure.
//
// Continue frame table (seconds after continueFromFail):
//   0.0  3 more moves (or 10 more seconds); the board slides back from the right
//   0.5  the board at x = -20 (ease in and out, rate 2)
//   0.7  the board at x = 0; in goal modes other than score the end check runs
#include <string>

#include "Classes/board/GridObjectArray.h"
#include "Classes/game/EndLayer.h"
#include "Classes/game/GameLayer.h"
#include "Classes/game/LoseLayer.h"
#include "Classes/game/WinLayer.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionScene.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"

bool GridObjectArray::isWinResult() const { return isGoalMet() && score >= scoreTarget[0]; }

int GridObjectArray::getOwnedStarCount() const {
    if (score >= scoreTarget[2]) return 3;
    if (score >= scoreTarget[1]) return 2;
    if (score < scoreTarget[0]) return 0;
    return 1;
}

int GridObjectArray::getCanMoveGridCount() const {
    int count = 0;
    for (int row = minRow; row < kGridSize; ++row) {
        for (int column = minCol; column < kGridSize; ++column) {
            if (grid[row][column]->objectImage) ++count;
        }
    }
    return count;
}

void GridObjectArray::showWinLayer() {
    // The result dialog ends the finale, and its own animations run at their pace.
    endFinale();
    if (GameLayer* hud = gameLayer) hud->removeFromParent();
    releaseHud();
    tp::Scene* scene = tp::Scene::create();
    WinLayer* win = WinLayer::create();
    if (!scene || !win) {
        tp::logError("showWinLayer: the win screen could not be built");
        return;
    }
    // The win screen keeps the board: the board's own scene is about to go.
    win->setUserObject(this);
    scene->addChild(win);
    tp::Scene* fade = tp::TransitionCrossFade::create(kWinFadeSeconds, scene);
    tp::Director::getInstance()->replaceScene(fade ? fade : scene);
}

void GridObjectArray::showLoseLayer() {
    endFinale();
    // One result dialog at a time: never over the failure screen or an open offer.
    const EndLayer* open = EndLayer::getIns();
    if (!gameLayer || getChildByTag(kLoseLayerTag) || (open && open->getParent() == this)) return;
    gameLayer->setVisible(false);
    if (revived) {
        if (LoseLayer* lose = LoseLayer::create()) {
            addChild(lose, 0, kLoseLayerTag);
            lose->setMoveIn();
        }
    } else if (EndLayer* offer = EndLayer::create(false)) {
        addChild(offer);
    }
}

void GridObjectArray::continueFromFail() {
    revived = true;
    resultShown = false;
    actionRunning = false;
    crushRunning = false;
    levelFinished = false;
    // Every countdown piece is raised above 0 below, so none stands expired any more.
    pepperExpired = false;
    combo = 0;
    if (isMoveLevel()) {
        addStep(kContinueMoves);
    } else if (isTimeLevel()) {
        addTime(kContinueSeconds);
        clockHeld_ = false;
        startClock();
    }
    if (pepperTurns > 0) {
        for (int row = minRow; row <= maxRow; ++row) {
            for (int column = minCol; column <= maxCol; ++column) {
                const int number = getCountdownNumber(row, column);
                if (number < 0) continue;
                // The number is the label inside the piece's clock, as the board draws it.
                tp::Node* clock = grid[row][column]->objectImage->getChildByTag(kClockTag);
                auto* label = dynamic_cast<tp::LabelTTF*>(clock->getChildByTag(kClockTag));
                if (label) label->setString(std::to_string(number + kContinueCountdown));
            }
        }
    }
    if (gridLayer) {
        gridLayer->runAction(tp::Sequence::create({
            tp::EaseInOut::create(tp::MoveTo::create(0.5f, tp::Vec2(-20, 0)), 2),
            tp::MoveTo::create(0.2f, tp::Vec2(0, 0)),
            tp::Place::create(tp::Vec2(0, 0)),
        }));
    }
    if (GameLayer* hud = gameLayer) {
        hud->setVisible(true);
        hud->setTouchEnabled(true);
        if (tp::Widget* back = hud->getWidgetByName("Button_back")) back->setTouchEnabled(true);
    }
    setTouchEnabled(true);
    scheduleUpdate();
    // The goal may already be met (the last crush of the failed turn).
    if (targetMode != 0) scheduleOnce([this](float) { levelFinishCheck(); }, kRecheckDelay, "continueCheck");
}

void GridObjectArray::giveUp() {
    stopPlay();
    // No finale and no result follow: a level given up is never saved as won.
    resultShown = true;
}

bool GridObjectArray::quitOfferOpen() const {
    // An offer that was answered is forgotten at once, though it still slides out.
    const EndLayer* offer = EndLayer::getIns();
    return offer && offer->getParent() == this && offer->isQuitMode();
}

void GridObjectArray::quitOfferClosed() {
    // A move level checks its end when a turn ends; that check may have waited for the offer.
    if (!levelFinished && !crushRunning) levelFinishCheck();
}

void GridObjectArray::onExit() {
    stopTimeWarning();
    // The next scene runs at its own pace.
    endFinale();
    tp::Layer::onExit();
}

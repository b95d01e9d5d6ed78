// ResultBoard: the result rules, the two dialog openers, and the continue.
#include "Classes/game/ResultBoard.h"

#include <string>

#include "Classes/board/GridObjectArray.h"
#include "Classes/game/EndLayer.h"
#include "Classes/game/GameLayer.h"
#include "Classes/game/LoseLayer.h"
#include "Classes/game/WinLayer.h"
#include "engine/actions/Ease.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Move.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionScene.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"

// Decides whether a level is won and how many stars it earns, opens the matching result screen,
// and gives a failed level another go. A win needs both goalMet and the score test, while the
// stars rest on the score alone. After a failure showLoseLayer looks at board->revived, which
// continueFromFail sets, so the next failure gets the final screen instead of the offer. Nothing
// is kept here between calls: the state is on the board.
bool ResultBoard::goalMet(const GridObjectArray& board) {
    switch (board.targetMode) {
        // Mode 0 asks for nothing beyond the score, which isWinResult tests in every mode.
        case 0: return true;
        case 1: return board.jellyLeft <= 0;
        case 2:
            for (const GridObjectArray::IngredientKind& kind : board.ingredientKinds)
                if (kind.arrived < kind.needed) return false;
            return true;
        case 3: return board.gourdCount >= board.getNeedGourd();
        // A mode outside 0 to 3 cannot be won, whatever the score.
        default: return false;
    }
}

bool ResultBoard::isWinResult(const GridObjectArray& board) {
    return goalMet(board) && board.score >= board.scoreTarget[0];
}

int ResultBoard::getOwnedStarCount(const GridObjectArray& board) {
    // With targets 1000, 2000 and 3000, a score of 2500 fails this test, passes the next and gives
    // 2; exactly 1000 gives 1.
    if (board.score >= board.scoreTarget[2]) return 3;
    if (board.score >= board.scoreTarget[1]) return 2;
    if (board.score < board.scoreTarget[0]) return 0;
    return 1;
}

void ResultBoard::showWinLayer(GridObjectArray* board) {
    if (!board) return;
    if (GameLayer* hud = board->gameLayer) hud->removeFromParent();
    board->releaseHud();
    tp::Scene* scene = tp::Scene::create();
    WinLayer* win = WinLayer::create();
    if (!scene || !win) {
        tp::logError("showWinLayer: the win screen could not be built");
        return;
    }
    // The win screen keeps the board: the board's own scene is about to go.
    win->setUserObject(board);
    // WinLayer::onEnter reads the board from the user object, so it has to be set before the scene
    // is shown.
    scene->addChild(win);
    tp::Scene* fade = tp::TransitionCrossFade::create(kWinFadeSeconds, scene);
    tp::Director::getInstance()->replaceScene(fade ? fade : scene);
}

void ResultBoard::showLoseLayer(GridObjectArray* board) {
    if (!board || !board->gameLayer || board->getChildByTag(kLoseLayerTag)) return;
    board->gameLayer->setVisible(false);
    if (board->revived) {
        if (LoseLayer* lose = LoseLayer::create()) {
            // LoseLayer finds its board through getParent when it enters, so it must be a direct
            // child of the board. The tag is what the guard above finds on a second call.
            board->addChild(lose, 0, kLoseLayerTag);
            lose->setMoveIn();
        }
    } else if (EndLayer* offer = EndLayer::create(false)) {
        board->addChild(offer);
    }
}

void ResultBoard::raiseCountdowns(GridObjectArray* board) {
    if (board->pepperTurns <= 0) return;
    for (int row = board->minRow; row <= board->maxRow; ++row) {
        for (int column = board->minCol; column <= board->maxCol; ++column) {
            const int number = board->getCountdownNumber(row, column);
            // placeholder
            if (number < 0) continue;
            // The number is the label inside the piece's clock, as the board draws it.
            tp::Node* clock = board->grid[row][column]->objectImage->getChildByTag(GridObjectArray::kClockTag);
            auto* label = dynamic_cast<tp::LabelTTF*>(clock->getChildByTag(GridObjectArray::kClockTag));
            // Only the label's text changes: a piece showing 2 shows 5 afterwards.
            if (label) label->setString(std::to_string(number + kContinueCountdown));
        }
    }
}

void ResultBoard::slideBack(GridObjectArray* board) {
    if (!board->gridLayer) return;
    // Both moves have absolute ends, so the slide works from wherever the layer stands. Their 0.5
    // s and 0.2 s add up to kRecheckDelay; change them together, or the end check runs during the
    // slide.
    board->gridLayer->runAction(tp::Sequence::create({
        tp::EaseInOut::create(tp::MoveTo::create(0.5f, tp::Vec2(-20, 0)), 2),
        tp::MoveTo::create(0.2f, tp::Vec2(0, 0)),
        tp::Place::create(tp::Vec2(0, 0)),
    }));
}

void ResultBoard::continueFromFail(GridObjectArray* board) {
    if (!board) return;
    board->revived = true;
    board->actionRunning = false;
    board->crushRunning = false;
    board->levelFinished = false;
    board->combo = 0;
    if (board->isMoveLevel()) {
        board->addStep(kContinueMoves);
    } else if (board->isTimeLevel()) {
        board->addTime(kContinueSeconds);
        // In a time level useOneSecond is called once a second under this key; a move level needs
        // no such timer.
        board->schedule([board](float) { board->useOneSecond(); }, 1.0f, "useOneSecond");
    }
    raiseCountdowns(board);
    slideBack(board);
    // Undoes the hiding of the HUD in showLoseLayer.
    if (GameLayer* hud = board->gameLayer) {
        hud->setVisible(true);
        hud->setTouchEnabled(true);
        if (tp::Widget* back = hud->getWidgetByName("Button_back")) back->setTouchEnabled(true);
    }
    board->setTouchEnabled(true);
    board->scheduleUpdate();
    // The goal may already be met (the last crush of the failed turn).
    if (board->targetMode != 0)
        board->scheduleOnce([board](float) { board->levelFinishCheck(); }, kRecheckDelay, "continueCheck");
}

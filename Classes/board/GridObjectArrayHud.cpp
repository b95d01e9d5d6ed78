// GridObjectArray: the board's side of the HUD. Every call the board makes
// into the HUD goes through this file, and each is skipped without a HUD.
#include "Classes/board/GridObjectArray.h"

#include "Classes/game/GameLayer.h"
#include "engine/ui/UIHelper.h"
#include "engine/ui/Widget.h"

void GridObjectArray::initUI(GameLayer* hud) {
    gameLayer = hud;
    hudJoined_ = true;
    hudShowScore();
    if (getMoveLimit() < 1) {
        hudShowCounter(getLeftTime(), true);
    } else {
        hudShowCounter(getLeftMove(), false);
    }
    hudShowGoal();
    hudSetTouch(false);
}

void GridObjectArray::releaseHud() {
    gameLayer = nullptr;
    hudJoined_ = false;
}

namespace {

// The board's own HUD while it lives: a HUD that has gone clears getIns, so a
// board never calls into a destroyed one.
GameLayer* liveHud(GameLayer* joined) { return joined && GameLayer::getIns() == joined ? joined : nullptr; }

}  // namespace

void GridObjectArray::hudShowScore() {
    if (GameLayer* hud = liveHud(gameLayer)) hud->changeScoreLeve();
}

void GridObjectArray::hudShowCounter(int value, bool isTime) {
    if (GameLayer* hud = liveHud(gameLayer)) hud->changeTimeOrStemp(value, isTime);
}

void GridObjectArray::hudSetTouch(bool enabled) {
    GameLayer* hud = liveHud(gameLayer);
    if (!hud) return;
    hud->setTouchEnabled(enabled);
    if (tp::Widget* back = tp::UIHelper::seekWidgetByName(hud, "Button_back")) back->setTouchEnabled(enabled);
}

void GridObjectArray::hudShowGoal() {
    GameLayer* hud = liveHud(gameLayer);
    if (!hud) return;
    if (targetMode == 2) {
        if (ingredientKinds[0].needed > 0) hud->changePeach(0);
        if (ingredientKinds[1].needed > 0) hud->changeXiandan(0);
    } else if (targetMode == 3) {
        hud->changeHulu(0);
    } else {
        hud->changeGoalScore(scoreTarget[0]);
        if (targetMode == 1) hud->changeJelly(jellyLeft);
    }
}

void GridObjectArray::hudShowJelly() {
    if (GameLayer* hud = liveHud(gameLayer)) hud->changeJelly(jellyLeft);
}

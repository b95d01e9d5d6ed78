// GridObjectArray: the board's side of the HUD. Every call the board makes
// into the HUD goes through this file, and each is skipped without a HUD.
#include "Classes/board/GridObjectArray.h"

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

// The HUD class is not part of the build yet; until it is, the board keeps
// its counters and these calls have no one to tell.
void GridObjectArray::hudShowScore() {}
void GridObjectArray::hudShowCounter(int, bool) {}
void GridObjectArray::hudSetTouch(bool) {}
void GridObjectArray::hudShowGoal() {}

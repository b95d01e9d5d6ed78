/*
 * Leads the player from the level dialog, first Button_1 and then Button_start, to the bomb on the
 * board. activeGuide works out the current step from the recorded progress on each call, so the
 * guide can be created anew between dialog and board and still go on where it was.
 */
#include "Classes/tutorial/UnlockBombGuide.h"

#include "Classes/board/GridObjectArray.h"
#include "Classes/game/GameLayer.h"
#include "Classes/map/LevelDetailLayer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"

UnlockBombGuide* UnlockBombGuide::create() {
    auto* guide = new UnlockBombGuide;
    return tp::createWith(guide, guide->init());
}

void UnlockBombGuide::createAndActive() {
    UnlockBombGuide* guide = create();
    if (!addToRunningScene(guide)) return;
    guide->activeGuide();
}

bool UnlockBombGuide::isGuideOver() { return isStepPassed(kBoardStep); }

void UnlockBombGuide::rollbackGuide() {
    for (int step : {kItemStep, kStartStep, kBoardStep}) rollbackStep(step);
}

void UnlockBombGuide::activeGuide() {
    if (isGuideOver()) {
        removeFromParent();
        return;
    }
    // Both of these steps need the dialog. Without it the guide waits on the scene, and the board
    // is not looked at until both are passed.
    if (!isStepPassed(kItemStep) || !isStepPassed(kStartStep)) {
        if (!LevelDetailLayer::getIns()) return;
        if (!isStepPassed(kItemStep)) {
            pointAt(kItemStep, detailWidget("Button_1"), true);
        } else {
            pointAt(kStartStep, detailWidget("Button_start"), true);
        }
        return;
    }
    GameLayer* hud = GameLayer::getIns();
    if (!hud) return;
    GridObjectArray* board = hud->getBoard();
    tp::Sprite* bomb = board ? board->getBombGrid() : nullptr;
    if (!bomb) {
        // The player started without the bomb; the guide comes back on a later start with one.
        removeFromParent();
        return;
    }
    pointAt(kBoardStep, static_cast<tp::Node*>(bomb), false);
}

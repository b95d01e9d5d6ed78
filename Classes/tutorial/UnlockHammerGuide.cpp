/*
 * Shows three steps in order: the HUD's hammer, one board cell, then a closing dialogue.
 * activeGuide shows the first step not yet passed, so progress comes from calling it again after
 * each one.
 */
#include "Classes/tutorial/UnlockHammerGuide.h"

#include "Classes/board/GridObject.h"
#include "Classes/board/GridObjectArray.h"
#include "Classes/game/GameLayer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"

UnlockHammerGuide* UnlockHammerGuide::create() {
    auto* guide = new UnlockHammerGuide;
    return tp::createWith(guide, guide->init());
}

void UnlockHammerGuide::createAndActive() {
    UnlockHammerGuide* guide = create();
    if (!addToRunningScene(guide)) return;
    // Must come before activeGuide: with the last step still marked as passed from an earlier
    // start, the guide would remove itself at once.
    guide->rollbackGuide();
    guide->activeGuide();
}

bool UnlockHammerGuide::isGuideOver() { return isStepPassed(kDoneStep); }

void UnlockHammerGuide::rollbackGuide() {
    for (int step : {kHammerStep, kCellStep, kDoneStep}) rollbackStep(step);
}

void UnlockHammerGuide::activeGuide() {
    if (isGuideOver()) {
        removeFromParent();
        return;
    }
    GameLayer* hud = GameLayer::getIns();
    if (!hud) return;
    if (!isStepPassed(kHammerStep)) {
        if (leaveWhileLocked(hud->getHammerWidget())) return;
        pointAt(kHammerStep, hud->getHammerWidget(), true);
    } else if (!isStepPassed(kCellStep)) {
        GridObjectArray* board = hud->getBoard();
        // The cell stays null without a board, and pointAt is then given a null node.
        const GridObject* cell = board ? board->cellAt(kCellRow, kCellColumn) : nullptr;
        pointAt(kCellStep, static_cast<tp::Node*>(cell ? cell->gridImage : nullptr), true);
    } else {
        showDialogue(kDoneStep);
    }
}

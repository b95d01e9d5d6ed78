/*
 * Points once at the HUD's extra-steps widget and removes itself when that step is already passed.
 * createAndActive rolls back before activating, but the rollback is empty here, so a finished
 * guide is not shown again.
 */
#include "Classes/tutorial/UnlockExtraStepGuide.h"

#include "Classes/game/GameLayer.h"
#include "engine/ui/Widget.h"

UnlockExtraStepGuide* UnlockExtraStepGuide::create() {
    auto* guide = new UnlockExtraStepGuide;
    return tp::createWith(guide, guide->init());
}

void UnlockExtraStepGuide::createAndActive() {
    UnlockExtraStepGuide* guide = create();
    if (!addToRunningScene(guide)) return;
    guide->rollbackGuide();
    guide->activeGuide();
}

bool UnlockExtraStepGuide::isGuideOver() { return isStepPassed(kItemStep); }

// One step only: once shown and tapped, it is over for good.
void UnlockExtraStepGuide::rollbackGuide() {}

void UnlockExtraStepGuide::activeGuide() {
    if (isGuideOver()) {
        removeFromParent();
        return;
    }
    GameLayer* hud = GameLayer::getIns();
    // Without a HUD the guide stays on the scene and waits for another call.
    if (!hud || leaveWhileLocked(hud->getExtraStepWidget())) return;
    pointAt(kItemStep, hud->getExtraStepWidget(), true);
}

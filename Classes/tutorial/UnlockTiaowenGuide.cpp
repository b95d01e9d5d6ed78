/*
 * Leads the player through two steps on the level dialog, first Button_2 and then Button_start,
 * choosing between them by the recorded progress.
 */
#include "Classes/tutorial/UnlockTiaowenGuide.h"

#include "Classes/map/LevelDetailLayer.h"
#include "engine/ui/Widget.h"

UnlockTiaowenGuide* UnlockTiaowenGuide::create() {
    auto* guide = new UnlockTiaowenGuide;
    return tp::createWith(guide, guide->init());
}

void UnlockTiaowenGuide::createAndActive() {
    UnlockTiaowenGuide* guide = create();
    if (!addToRunningScene(guide)) return;
    guide->activeGuide();
}

// Asks about the last step alone, so a passed start step ends the guide whatever the item step
// says.
bool UnlockTiaowenGuide::isGuideOver() { return isStepPassed(kStartStep); }

void UnlockTiaowenGuide::rollbackGuide() {
    for (int step : {kItemStep, kStartStep}) rollbackStep(step);
}

void UnlockTiaowenGuide::activeGuide() {
    if (isGuideOver()) {
        removeFromParent();
        return;
    }
    if (!LevelDetailLayer::getIns()) return;
    if (!isStepPassed(kItemStep)) {
        pointAt(kItemStep, detailWidget("Button_2"), true);
    } else {
        pointAt(kStartStep, detailWidget("Button_start"), true);
    }
}

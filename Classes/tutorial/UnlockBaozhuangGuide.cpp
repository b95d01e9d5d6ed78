/*
 * Leads the player through two steps on the level dialog, first Button_3 and then Button_start.
 * Each call of activeGuide picks the step from the recorded progress, so it can be called again at
 * any point.
 */
#include "Classes/tutorial/UnlockBaozhuangGuide.h"

#include "Classes/map/LevelDetailLayer.h"
#include "engine/ui/Widget.h"

UnlockBaozhuangGuide* UnlockBaozhuangGuide::create() {
    auto* guide = new UnlockBaozhuangGuide;
    return tp::createWith(guide, guide->init());
}

void UnlockBaozhuangGuide::createAndActive() {
    UnlockBaozhuangGuide* guide = create();
    if (!addToRunningScene(guide)) return;
    guide->activeGuide();
}

bool UnlockBaozhuangGuide::isGuideOver() { return isStepPassed(kStartStep); }

void UnlockBaozhuangGuide::rollbackGuide() {
    for (int step : {kItemStep, kStartStep}) rollbackStep(step);
}

void UnlockBaozhuangGuide::activeGuide() {
    if (isGuideOver()) {
        removeFromParent();
        return;
    }
    // The guide stays on the scene here, so a later call can go on once the dialog exists.
    if (!LevelDetailLayer::getIns()) return;
    if (!isStepPassed(kItemStep)) {
        pointAt(kItemStep, detailWidget("Button_3"), true);
    } else {
        pointAt(kStartStep, detailWidget("Button_start"), true);
    }
}

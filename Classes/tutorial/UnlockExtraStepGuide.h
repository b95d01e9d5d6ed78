// UnlockExtraStepGuide: the one step that points at the HUD's extra-steps
// item when level 7 begins.
#pragma once

#include "Classes/tutorial/BaseGuide.h"

class UnlockExtraStepGuide : public BaseGuide {
public:
    static constexpr int kItemStep = 1401;

    static UnlockExtraStepGuide* create();
    // Adds a new guide to the running scene and shows its first unfinished step.
    static void createAndActive();
    static bool isGuideOver();

    void activeGuide() override;
    void rollbackGuide() override;

protected:
    UnlockExtraStepGuide() = default;
};

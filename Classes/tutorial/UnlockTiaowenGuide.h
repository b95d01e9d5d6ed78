// UnlockTiaowenGuide: the striped piece's pre-level item and the start
// button on the level 11 dialog.
#pragma once

#include "Classes/tutorial/BaseGuide.h"

class UnlockTiaowenGuide : public BaseGuide {
public:
    static constexpr int kItemStep = 1101;
    static constexpr int kStartStep = 1102;

    static UnlockTiaowenGuide* create();
    // Adds a new guide to the running scene and shows its first unfinished step.
    static void createAndActive();
    static bool isGuideOver();

    void activeGuide() override;
    void rollbackGuide() override;

protected:
    UnlockTiaowenGuide() = default;
};

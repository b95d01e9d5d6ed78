// UnlockBaozhuangGuide: the wrapped piece's pre-level item and the start
// button on the level 13 dialog.
#pragma once

#include "Classes/tutorial/BaseGuide.h"

class UnlockBaozhuangGuide : public BaseGuide {
public:
    static constexpr int kItemStep = 1201;
    static constexpr int kStartStep = 1202;

    static UnlockBaozhuangGuide* create();
    // Adds a new guide to the running scene and shows its first unfinished step.
    static void createAndActive();
    static bool isGuideOver();

    void activeGuide() override;
    void rollbackGuide() override;

protected:
    UnlockBaozhuangGuide() = default;
};

// UnlockBombGuide: the colour bomb: its pre-level item and the start
// button on the level 9 dialog, then the bomb on the board once level 9 is
// under way. Without a bomb on the board the guide takes itself away.
#pragma once

#include "Classes/tutorial/BaseGuide.h"

class UnlockBombGuide : public BaseGuide {
public:
    static constexpr int kItemStep = 1001;
    static constexpr int kStartStep = 1002;
    static constexpr int kBoardStep = 1003;

    static UnlockBombGuide* create();
    // Adds a new guide to the running scene and shows its first unfinished step.
    static void createAndActive();
    static bool isGuideOver();

    void activeGuide() override;
    void rollbackGuide() override;

protected:
    UnlockBombGuide() = default;
};

// UnlockHammerGuide: the hammer's three steps when level 6 begins: the
// HUD's hammer, then the board cell at row 3, column 3 (0-based) the hammer is
// used on, then a closing text. Every start shows it from its first step.
#pragma once

#include "Classes/tutorial/BaseGuide.h"

class UnlockHammerGuide : public BaseGuide {
public:
    static constexpr int kHammerStep = 1301;
    static constexpr int kCellStep = 1302;
    static constexpr int kDoneStep = 1303;
    static constexpr int kCellRow = 3;
    static constexpr int kCellColumn = 3;

    static UnlockHammerGuide* create();
    // Adds a new guide to the running scene and shows its first unfinished step.
    static void createAndActive();
    static bool isGuideOver();

    void activeGuide() override;
    void rollbackGuide() override;

protected:
    UnlockHammerGuide() = default;
};

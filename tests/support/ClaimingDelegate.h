// Stands for a screen or dialog below the one under test: claims every touch
// that reaches it and counts them.
#pragma once

#include "engine/input/TargetedTouchDelegate.h"

class ClaimingDelegate : public tp::TargetedTouchDelegate {
public:
    bool onTouchBegan(tp::Touch*) override {
        ++began;
        return true;
    }
    void onTouchMoved(tp::Touch*) override {}
    void onTouchEnded(tp::Touch*) override {}
    void onTouchCancelled(tp::Touch*) override {}
    int began = 0;
};

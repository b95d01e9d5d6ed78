// InterstitialCard: what the desktop and headless hosts show when the game
// asks for an interstitial advertisement: a full-screen card that a tap
// dismisses. It sits above every dialog and takes every touch while shown.
#pragma once

#include "engine/scene/Layer.h"

class InterstitialCard : public tp::Layer {
public:
    static constexpr int kTouchPriority = -200000;  // above the quit box
    static constexpr int kZOrder = 1000000;

    static InterstitialCard* create();
    // Adds a card to the running scene; false when there is no scene.
    static bool show();
    static bool isShowing();

    ~InterstitialCard() override;
    bool onTouchBegan(tp::Touch* touch) override;
    void onTouchEnded(tp::Touch* touch) override;

protected:
    InterstitialCard() = default;
    bool init() override;
};

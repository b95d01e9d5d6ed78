// KeybackLayer: the quit box the back key opens. A second back press while
// it shows closes it; "yes" ends the game. It takes touches before every
// other layer.
#pragma once

#include "Classes/shell/BaseUI.h"

class KeybackLayer : public BaseUI {
public:
    static constexpr int kTouchPriority = -99999;
    static constexpr int kZOrder = 999999;
    static constexpr const char* kLayout = "UI/tumbleplum_keyback.ExportJson";

    // Opens the box over the running scene, or closes the one showing and
    // returns null.
    static KeybackLayer* create();
    static bool isShowing();

    ~KeybackLayer() override;
    bool init() override;
    void onEnter() override;
    void close();
    void yes();

protected:
    KeybackLayer();
};

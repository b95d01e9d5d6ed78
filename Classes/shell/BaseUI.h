// BaseUI: the base of every dialog. A UI layer whose widgets take touches at
// priority -1000, over a curtain that swallows everything else; it can slide
// in from the right and slides out again when it slid in.
//
// Slide-in frame table (seconds from setMoveIn):
//   0.0   at the right edge of the visible area
//   0.2   at x = -20 (ease-in-out, rate 2: a small overshoot)
//   0.4   at x = 0; the move-in call-back runs
// With reduced motion: at x = 0 after 0.2 s, no overshoot, then the call-back.
#pragma once

#include "engine/ui/UILayer.h"

class KTSwalowLayer;

class BaseUI : public tp::UILayer {
public:
    using MoveInCallback = void (*)();
    static constexpr int kTouchPriority = -1000;
    static constexpr int kCurtainZOrder = -5;

    ~BaseUI() override;
    bool init() override;

    void setMoveIn();
    void setMoveInCallback(MoveInCallback callback) { moveInCallback_ = callback; }
    void moveInCallback();
    // Slides out when the dialog slid in, else leaves at once.
    void closeClick();

    bool isMovedIn() const { return moveIn; }
    KTSwalowLayer* getCurtain() const { return curtain_; }

protected:
    BaseUI() = default;
    // Loads a layout file and adds its widget tree; a missing file leaves the
    // dialog without widgets (the reader logs it).
    tp::Widget* loadLayout(const char* file);
    // The x of the visible area's right edge, where slides start and end.
    static float offscreenX();

    bool moveIn = false;

private:
    MoveInCallback moveInCallback_ = nullptr;
    KTSwalowLayer* curtain_ = nullptr;
};

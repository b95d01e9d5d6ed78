// LevelMenu: the level buttons of the world map, as one layer inside the
// map's scroll view.
//
// It hears touches before the scroll view and never swallows them, so a drag
// that starts on a button still scrolls the map. A touch presses the button
// under it; a release on the same button runs its action, unless the finger
// travelled far enough to be a drag. Only the part of a button inside the
// scroll view's viewport can be pressed.
#pragma once

#include "engine/scene/Layer.h"

class LevelMenuItem;

class LevelMenu : public tp::Layer {
public:
    // Before the scroll view (0) and the map's own switch, after every dialog curtain.
    static constexpr int kTouchPriority = -128;
    // Points the finger may travel and still tap, not drag.
    static constexpr float kTapSlop = 12;

    static LevelMenu* create();
    bool init() override;

    // The item under a world point that can be pressed now, or null.
    LevelMenuItem* itemAt(tp::Vec2 worldPoint) const;

    bool onTouchBegan(tp::Touch* touch) override;
    void onTouchMoved(tp::Touch* touch) override;
    void onTouchEnded(tp::Touch* touch) override;
    void onTouchCancelled(tp::Touch* touch) override;
    void onExit() override;

protected:
    LevelMenu() = default;

private:
    bool isShownOnScreen() const;
    bool insideClip(tp::Vec2 worldPoint) const;
    void dropPress();

    LevelMenuItem* pressed_ = nullptr;  // retained while a finger is on it
    int touchId_ = -1;
};

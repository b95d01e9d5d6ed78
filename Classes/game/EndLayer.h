// EndLayer: the goal summary with the choice to go on or give up. It is the
// continue offer of a failed level and, in quit mode, the confirmation behind
// the HUD's back button. It sits on the board and reads the board as its parent.
//
// Goal panels by target mode (the visible ones close up, centred where the four stand):
//   0 score        Panel_1
//   1 jelly        Panel_1, Panel_2 (jelly cleared / jelly at start)
//   2 ingredients  Panel_1, Panel_3 (peaches), Panel_4 (xiandan, only when needed)
//   3 gourds       Panel_1, Panel_3 (gourds)
#pragma once

#include <string>

#include "Classes/shell/BaseUI.h"

class GridObjectArray;

class EndLayer : public BaseUI {
public:
    static constexpr const char* kLayout = "UI/tumbleplum_gameend.ExportJson";
    // The layout is this high and hangs from the top of the visible area.
    static constexpr float kLayoutHeight = 960;
    static constexpr const char* kGourdFrame = "gourd_small.png";

    // quitMode: opened from the back button (true) or because the level failed.
    static EndLayer* create(bool quitMode);
    // The open offer, or null.
    static EndLayer* getIns();

    ~EndLayer() override;
    void onEnter() override;

    // "Button_revive": continue a failed level, or in quit mode just go back to it.
    void revive();
    // "Button_end": give up; the failure screen replaces this offer.
    void end();

    bool isQuitMode() const { return quitMode_; }

protected:
    EndLayer() = default;
    bool initWithMode(bool quitMode);

private:
    GridObjectArray* board() const;
    void bindButtons();
    void fillTexts();
    // The go-on button of a failed level: what continuing gives.
    std::string continueText() const;
    void fillGoals(const GridObjectArray& board);
    void closeUpPanels();
    void forget();

    bool quitMode_ = false;
    tp::Widget* root_ = nullptr;  // the layout, a child
};

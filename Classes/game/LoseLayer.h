// LoseLayer: the final failure screen over the board: the level, the score and
// the best score, a way back to the map and a replay. Sometimes an
// interstitial advertisement follows it.
#pragma once

#include <string>

#include "Classes/shell/BaseUI.h"

class GridObjectArray;
class PlayData;

class LoseLayer : public BaseUI {
public:
    static constexpr const char* kLayout = "UI/tumbleplum_lose.ExportJson";
    static constexpr const char* kSound = "sfx/level_failed1.mp3";
    // An interstitial follows when the draw r has r % 100 below this.
    static constexpr int kAdPercent = 50;

    static LoseLayer* create();

    void onEnter() override;
    // "Button_quit": back to the world map, at once.
    void end();
    // "Button_again": the level again, in a new game scene.
    void again();

    // The level title, the score and the best score kept for the level; the
    // win screen shows the same three.
    static void fillScoreLabels(tp::Widget* root, int level, int score, int bestScore);
    // The record of the board's game, else the shared one.
    static PlayData* playDataOf(const GridObjectArray* board);

protected:
    LoseLayer() = default;
    bool init() override;

private:
    void fillTexts(const GridObjectArray* board);

    PlayData* data_ = nullptr;  // not owned
    tp::Widget* root_ = nullptr;
    bool entered_ = false;
};

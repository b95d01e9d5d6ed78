// WinLayer: the success screen, in a scene of its own over the board's
// backdrop: the level, the score and the best score, the stars won, the next
// level and a replay. The board comes as the layer's user object and lives as
// long as this layer keeps it.
//
// Stars (seconds after the layer enters; star n shown only when won):
//   0.2  star 1 appears at scale 10 and shrinks to 1 in 0.2 s, then "sfx/1_star.mp3"
//   0.6  star 2 likewise, then "sfx/2_star.mp3"
//   1.0  star 3 likewise, then "sfx/3_star.mp3"
#pragma once

#include "Classes/shell/BaseUI.h"

class GridObjectArray;
class PlayData;

class WinLayer : public BaseUI {
public:
    static constexpr const char* kLayout = "UI/tumbleplum_win.ExportJson";
    static constexpr const char* kSound = "sfx/level_completed.mp3";
    static constexpr const char* kBackground = "textures/background1.jpg";
    static constexpr int kBackgroundTag = 893;
    static constexpr float kStarStartScale = 10;
    static constexpr float kStarShrinkSeconds = 0.2f;
    static constexpr float kStarWaits[3] = {0.2f, 0.6f, 1.0f};
    // The star's picture while it zooms: five times the layout's 96-point star.
    static constexpr const char* kZoomPicture = "UI/star_big_zoom.png";
    static constexpr float kZoomPictureShare = 0.2f;
    // An interstitial follows when the draw r has r % 100 below this.
    static constexpr int kAdPercent = 30;

    static WinLayer* create();

    void onEnter() override;
    // "Button_next": the world map, whose marker walks on to the next level.
    void next();
    // "Button_again": the level again, in a new game scene.
    void again();
    // Plays the next star's sound and counts on.
    void playStarSfx();

    GridObjectArray* getBoard() const;

protected:
    WinLayer() = default;
    bool init() override;

private:
    void addBackground();
    void fillTexts(const GridObjectArray* board);
    void showStars(int count);

    PlayData* data_ = nullptr;  // not owned
    tp::Widget* root_ = nullptr;
    int starSound_ = 1;
    bool entered_ = false;
};

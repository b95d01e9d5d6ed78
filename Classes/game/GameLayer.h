// GameLayer: the heads-up display over the board: the goal, the score and its
// star bar, the moves or seconds left, the ingredient or gourd counters, the
// two usable items and the back button. It shows what the board tells it.
//
// One HUD at a time is registered (getIns); a newer HUD takes the registration
// over, and only the registered one clears it when it goes.
//
// Counter pulse after a move (seconds from changeTimeOrStemp(n, false)):
//   0.0  scale 1.0    0.2  scale 1.2    0.4  scale 1.0
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/ui/UILayer.h"

namespace tp {
class ImageView;
class Touch;
class LabelBMFontWidget;
class LoadingBar;
class Widget;
}  // namespace tp
class GridObjectArray;
class PlayData;

class GameLayer : public tp::UILayer {
public:
    // Layouts by target mode: 0 and 1 (score, jelly), 2 and 3 (ingredients, gourds).
    static constexpr const char* kLayoutScore = "UI/tumbleplum_game.ExportJson";
    static constexpr const char* kLayoutCollect = "UI/tumbleplum_game_2.ExportJson";
    // Both layouts are this high and hang from the top of the visible area.
    static constexpr float kLayoutHeight = 960;
    static constexpr const char* kMusic = "music/music2.mp3";
    static constexpr const char* kStarFrameGold = "star01_g.png";
    static constexpr const char* kGourdFrame = "gourd_small.png";
    // Where the peach counter moves when it stands alone (points, x right, y up).
    static constexpr float kLoneCounterShiftX = 25;
    static constexpr float kGourdIconShiftY = -4;
    // In a jelly level the target line moves up to make room for the jelly counter.
    static constexpr float kJellyTargetShiftY = 18;
    // The third star marker sits this far left of the bar's end, so it stays on the bar.
    static constexpr float kLastStarInset = 10;
    static constexpr float kPulseScale = 1.2f;
    static constexpr float kPulseHalfSeconds = 0.2f;
    static constexpr int kPulseTag = 7301;
    // Hero slots and charge indexes of the two usable items.
    static constexpr int kHammerSlot = 3;
    static constexpr int kExtraStepSlot = 4;

    // Null (and an assertion line) without a board.
    static GameLayer* create(GridObjectArray* board);
    // The live HUD, or null.
    static GameLayer* getIns();

    ~GameLayer() override;

    // --- what the board tells the HUD ---------------------------------------
    // Seconds as "mm:ss" when isTime, else the moves left with a short pulse.
    void changeTimeOrStemp(int value, bool isTime);
    void changeScore(int score);
    // Reads the board's score and targets: the bar, the stars (each once, with its sound), the score.
    void changeScoreLeve();
    void changeGoalScore(int target);
    // Arrived over needed of the first and second ingredient kinds.
    void changePeach(int arrived);
    void changeXiandan(int arrived);
    // Gourds collected over gourds needed, on the first counter.
    void changeHulu(int collected);
    // The jellies still to clear, under the target in a jelly level.
    void changeJelly(int left);
    // World point of the first counter's picture, where collected gourds fly to.
    tp::Vec2 getHuluPosition() const;

    // The item pictures, for the guides that point at them (null without a layout).
    tp::Widget* getHammerWidget() const;
    tp::Widget* getExtraStepWidget() const;

    GridObjectArray* getBoard() const { return board_; }
    bool isStarReached(int star) const { return star >= 1 && star <= 3 && starReached_[star - 1]; }

    void keyBackClicked() override;

    // --- the items --------------------------------------------------------------
    // The widgets take a touch first; then, while the board can take an item, an
    // armed hammer crushes the touched cell, or a touch on an item uses it.
    bool onTouchBegan(tp::Touch* touch) override;
    // Spends one charge of item k (1 to 5) and keeps chocolate from growing this turn.
    void useHero(int k);
    // The board's refill, as the delayed call after the hammer.
    void objectFill();
    // Hook of the tutorial step shown after the hammer's first use in level 6.
    void nextLead();
    bool isHammerArmed() const { return hammerArmed_; }

    static constexpr int kHammerBlinkTag = 7302;
    static constexpr int kExtraSteps = 5;
    static constexpr int kExtraSeconds = 15;
    static constexpr float kHammerFillDelay = 0.2f;
    static constexpr int kHammerLeadLevel = 6;
    static constexpr int kHammerLeadSeq = 23;
    static constexpr float kHammerLeadDelay = 1.9f;

protected:
    GameLayer() = default;
    bool initWithBoard(GridObjectArray* board);

private:
    // Steps of the build, in the order they run.
    void startMusic();
    void loadLayout();
    void findWidgets();
    void setUpBackButton();
    void setUpCounters();
    void setUpCaptions();
    void setUpItems();
    void placeStarMarkers();

    // The quit offer on the board: go on playing or give up.
    void openQuitOffer();
    // Item touches, in the order onTouchBegan tries them; each true when it took the touch.
    bool useHammerAt(tp::Vec2 location);
    bool touchHammer(tp::Vec2 location);
    bool touchExtraSteps(tp::Vec2 location);
    void stopHammerBlink();
    void showItemLack();
    static bool touchInside(const tp::Widget* widget, tp::Vec2 location);
    void reachStar(int star);
    void setCount(tp::LabelBMFontWidget* label, int count, int needed);
    PlayData* playData() const;
    bool soundOn() const;

    GridObjectArray* board_ = nullptr;  // not owned: the board outlives its HUD in the scene
    tp::Widget* root_ = nullptr;        // the layout's tree, a child
    bool starReached_[3] = {};
    bool hammerArmed_ = false;

    // Widgets of the layout, null where it has none; all live in root_.
    tp::Widget* backButton_ = nullptr;
    tp::LabelBMFontWidget* target_ = nullptr;
    tp::LabelBMFontWidget* score_ = nullptr;
    tp::LoadingBar* scoreBar_ = nullptr;
    tp::ImageView* stars_[3] = {};
    tp::LabelBMFontWidget* leftStep_ = nullptr;
    tp::LabelBMFontWidget* leftWord_ = nullptr;
    tp::LabelBMFontWidget* leftStepCount_ = nullptr;
    tp::ImageView* peach_ = nullptr;
    tp::LabelBMFontWidget* peachCount_ = nullptr;
    tp::ImageView* xiandan_ = nullptr;
    tp::LabelBMFontWidget* xiandanCount_ = nullptr;
    tp::ImageView* jelly_ = nullptr;
    tp::LabelBMFontWidget* jellyCount_ = nullptr;
    tp::ImageView* hammer_ = nullptr;
    tp::LabelBMFontWidget* hammerCount_ = nullptr;
    tp::ImageView* extraStep_ = nullptr;
    tp::LabelBMFontWidget* extraStepCount_ = nullptr;
};

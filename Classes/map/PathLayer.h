// PathLayer: the world map. Ten stacked pictures of the road in a vertical
// scroll view, one button per level with its number and the stars earned,
// the player's head marker with its halo on the current level, and the sound
// switch. Tapping an open level opens its detail dialog over the map.
//
// The marker walk after a first win (seconds from playerImageMovetoNext):
//   0.0   the next level's button shows; "sfx/footsteps1.mp3"
//   0.0-1.5  the head moves from the won level to the next one
//   1.5   "sfx/level_unlocked1.mp3"
//   1.7   the next level's detail dialog opens
//   2.5   the halo jumps under the next level's button
//
// Map points: x from the road's left edge, y up from the bottom of the lowest
// picture; the view's content offset is the map's position in the view.
#pragma once

#include <string>

#include "Classes/map/PathPictures.h"
#include "Classes/shell/DesignSize.h"
#include "engine/scene/Layer.h"
#include "engine/ui/ScrollViewDelegate.h"

namespace tp {
class Scene;
class ScrollView;
class Sprite;
class TmxMap;
}  // namespace tp
class LevelMenu;
class LevelMenuItem;
class PlayData;
class SettingsLayer;

class PathLayer : public tp::Layer, public tp::ScrollViewDelegate {
public:
    static constexpr int kPathImageCount = 10;
    static constexpr float kViewWidth = kDesignWidth, kViewHeight = 1200;  // the scroll view's viewport
    static constexpr float kViewY = 20;
    static constexpr int kMenuZ = 1, kStarZ = 5, kHaloZ = 1, kHeadZ = 99;
    static constexpr int kHaloTag = 581, kHeadTag = 580;
    static constexpr int kBackgroundZ = -1, kScrollViewZ = 0, kSoundSwitchZ = 98, kDetailZ = 99;
    static constexpr const char* kSettingsPicture = "textures/settings.png";
    static constexpr int kSettingsTag = 590;  // the open settings dialog
    static constexpr int kNumberLabelTag = 2000, kNumberLabelZ = 2;
    static constexpr float kWalkSeconds = 1.5f;
    static constexpr float kDialogAfterWalk = 0.2f;  // seconds after the head arrives
    static constexpr float kHaloDelay = 2.5f;        // seconds after the walk starts
    static constexpr const char* kLayoutFile = "level/path.tmx";
    static constexpr const char* kMusic = "music/music.mp3";
    // Marker offsets from a button's lower-left corner, in points.
    static tp::Vec2 headOffset() { return tp::Vec2(0, 80); }
    static tp::Vec2 haloOffset() { return tp::Vec2(-20, -8); }
    // Where star k (0..2) of `stars` earned sits, from a button's lower-left corner.
    static tp::Vec2 starOffset(int stars, int k);

    // A map over PlayData::data().
    static PathLayer* create();
    // A map over the given record (tests pass their own).
    static PathLayer* createWithPlayData(PlayData* data);
    // A new scene holding a new map, for every screen that returns to the map.
    static tp::Scene* createScene();
    // Decodes ahead the road pictures a map built now over `data` shows first, so
    // a screen about to return to the map (a result dialog) spares it the wait.
    static void preparePictures(PlayData* data);
    // Lets go of road pictures decoded ahead for a map that is not coming (a replay).
    static void dropPreparedPictures();
    // The content offset that puts a button's row at the middle of the screen, within the road's ends.
    static float offsetForButton(float buttonY, float pathHeight);
    ~PathLayer() override;
    // Prepares the game screen once the cross-fade in is over and the screen before has
    // let go of its pictures, so the two never weigh on memory at once.
    void onEnterTransitionDidFinish() override;

    // The level buttons, stars, marker and halo from the "factor" group of `file`.
    void initTmxData(const char* file);
    // A level button was released; null reuses the selected level. Taps wait
    // while the marker walks or a dialog is open; a level without a readable
    // file opens no dialog but the "moreLevel" notice.
    void onBtnDown(tp::Node* sender);
    void showReadyStartLayer();
    // Walks the marker to the player data's moveToLevel (see the table above).
    void playerImageMovetoNext();
    void levelUnlockSfx();
    // "scoreTarget1" of the selected level's map; 0 and an assertion line without one.
    int getTargetScore();

    // Selects a level and loads its map from the level catalog (null when it cannot be read).
    void selectLevel(int level);
    // Selects a level with a map already loaded (retained; null for none).
    void selectLevel(int level, tp::TmxMap* map);
    int getSelectedLevel() const { return selectedLevel_; }
    tp::TmxMap* getSelectedMap() const { return selectedMap_; }

    PlayData* getPlayData() const { return data_; }
    tp::ScrollView* getScrollView() const { return scrollView_; }
    LevelMenu* getLevelMenu() const { return menu_; }
    LevelMenuItem* getLevelButton(int level) const;
    tp::Sprite* getHead() const { return head_; }
    tp::Sprite* getHalo() const { return halo_; }
    tp::Sprite* getSoundSwitch() const { return soundSwitch_; }
    tp::Sprite* getSettingsButton() const { return settingsButton_; }
    const PathPictures& getPathPictures() const { return pictures_; }
    // Opens the settings dialog (not while the marker walks or another dialog is open).
    SettingsLayer* openSettings();
    // The switch shows "on" while music or effects are on; a tap turns both off, or both on.
    bool soundShownOn() const;
    float getPathHeight() const { return pathHeight_; }
    // The marker is on its way to the newly opened level.
    bool isWalking() const { return walking_; }

    // The sound switch: dragged while the finger stays on it, toggled on release;
    // the settings button beside it opens the settings dialog on release.
    bool onTouchBegan(tp::Touch* touch) override;
    void onTouchMoved(tp::Touch* touch) override;
    void onTouchEnded(tp::Touch* touch) override;
    void keyBackClicked() override;
    // Loads the road pictures near the view and lets go of the far ones.
    void scrollViewDidScroll(tp::ScrollView* view) override;
    void scrollViewDidZoom(tp::ScrollView* view) override {}

protected:
    PathLayer() = default;
    bool initWithPlayData(PlayData* data);

private:
    // Before the level menu (-128), so a finger on the switch drags the switch, not the map.
    static constexpr int kTouchPriority = -129;

    void addBackground();
    void addScrollView();
    void addSoundSwitch();
    void addPathImages();
    void addLevelButton(int level, tp::Vec2 corner);
    void addStars(int level, tp::Vec2 corner);
    void placeMarker(tp::Vec2 corner);
    void scrollToButton(float buttonY);
    void showSoundState();
    void showMissingLevelNotice();
    bool onSoundSwitch(tp::Vec2 point) const;
    bool onSettingsButton(tp::Vec2 point) const;
    void addSettingsButton();
    void showSoundPicture();
    float visibleTop() const;
    // The marker's level: the one won just now while the walk waits, else the last played.
    static int markerLevel(const PlayData* data);
    // A "factor" object's lower-left corner in map points (y up).
    static tp::Vec2 buttonCorner(const tp::TmxMap& map, float x, float y, float height);
    void keepPicturesNear();

    PlayData* data_ = nullptr;  // not owned: the record outlives every map
    tp::ScrollView* scrollView_ = nullptr;
    LevelMenu* menu_ = nullptr;
    tp::Sprite* head_ = nullptr;
    tp::Sprite* halo_ = nullptr;
    tp::Sprite* soundSwitch_ = nullptr;
    tp::Sprite* settingsButton_ = nullptr;
    PathPictures pictures_;
    float pathHeight_ = 0;
    int selectedLevel_ = 0;
    bool walking_ = false;
    tp::TmxMap* selectedMap_ = nullptr;  // retained
};

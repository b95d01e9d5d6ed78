// LevelDetailLayer: the dialog a level button opens over the world map: the
// level's number, its goal in words, the stars and best score earned, and the
// three pre-level items (colour bomb, striped, wrapped) the player may take
// along. Its start button builds the level's game scene.
//
// It reads the selected level, its map and the player record from the
// PathLayer it is added to. The chosen flags are process-wide: they outlive
// the dialog until the next one opens, because the board reads them when the
// game scene is built.
#pragma once

#include <string>

#include "Classes/shell/BaseUI.h"

class PathLayer;
class PlayData;

class LevelDetailLayer : public BaseUI {
public:
    static constexpr const char* kLayout = "UI/tumbleplum_start.ExportJson";
    static constexpr int kItemCount = 3;

    static LevelDetailLayer* create();
    // The dialog that is open, or null.
    static LevelDetailLayer* getIns();
    // The chosen flag of pre-level item index + 1 (index 0 to 2).
    static bool isItemChoose(int index);
    // The feature guide a level opens when the dialog has slid in, or null.
    static const char* guideForLevel(int level);

    ~LevelDetailLayer() override;
    bool init() override;
    void onEnter() override;

    void chooseItem1() { chooseItem(1); }
    void chooseItem2() { chooseItem(2); }
    void chooseItem3() { chooseItem(3); }
    // The "notopen" notice, unless a notice is showing already.
    void showNotice();
    std::string getTargetString();
    void showGuide();
    void startGame();

    PathLayer* getPathLayer() const;
    // The parent's selected level, 0 without a map under the dialog.
    int getLevel() const;

protected:
    LevelDetailLayer() = default;

private:
    static void guideAfterSlideIn();
    void fillTexts();
    void chooseItem(int k);
    bool isItemAvailable(int k) const;
    PlayData* playData() const;
};

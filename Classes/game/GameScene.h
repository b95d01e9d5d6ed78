// GameScene: the one way a level's scene is built, for every place that
// starts a level (the level detail dialog, replay, the headless driver):
// the board at depth 1 with tag 8898, the HUD over it at depth 2, joined by
// the board's initUI.
#pragma once

#include <string>

namespace tp {
class Scene;
class TmxMap;
}  // namespace tp
class GridObjectArray;
class PlayData;

class GameScene {
public:
    static constexpr int kBoardTag = 8898;
    static constexpr int kBoardDepth = 1;
    static constexpr int kHudDepth = 2;

    // Level `level` (its file from the level catalog), which becomes the player's current level.
    // `seed` above 0 replaces the level's own seed. Null when the file cannot be read.
    static tp::Scene* createLevel(int level, long seed = 0);
    // The same from a level file the user chose (any path, read where it
    // stands, not an asset name); the current level stays as it is.
    static tp::Scene* createFromFile(const std::string& path, long seed = 0);
    // The same from a loaded map, over `data` (null: PlayData::data()).
    static tp::Scene* createFromMap(tp::TmxMap* map, long seed = 0, PlayData* data = nullptr);

    // Decodes ahead, on worker threads, what a game screen shows first: the
    // board's pictures, and the HUD layouts' pictures and their fonts' pages.
    // The map calls it while it is shown, so a level's first load waits on none.
    static void prepare();
    // The same for the result dialog a level that just ended opens next: the win
    // screen, the continue offer, or (after a continue) the failure screen. The
    // board leaves first, so its pictures are ready by the time the dialog is built.
    static void prepareResult(bool won, bool revived);

    // The board of a game scene, or null for any other scene.
    static GridObjectArray* boardOf(const tp::Scene* scene);
};

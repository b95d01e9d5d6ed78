// ResultExits: the ways out of the result dialogs: replaying the level, going
// back to the world map, and the draw that decides whether an interstitial
// advertisement follows a result.
//
// The game scene and the world map are built elsewhere; each is reached here
// through one replaceable builder, so tests can watch what was asked for.
#pragma once

#include <cstdint>

namespace tp {
class Scene;
}
class PlayData;

class ResultExits {
public:
    static constexpr float kReplayFadeSeconds = 0.2f;

    // Builds the game scene of a level (board at depth 1, HUD at depth 2), or null.
    using GameSceneBuilder = tp::Scene* (*)(int level, PlayData* data);
    // Builds a scene holding the world map over `data`; walkToNext lets the
    // marker walk to the level just unlocked.
    using MapSceneBuilder = tp::Scene* (*)(PlayData* data, bool walkToNext);
    using AdDraw = uint32_t (*)();

    // Null restores the default builders and draw.
    static void setGameSceneBuilder(GameSceneBuilder builder);
    static void setMapSceneBuilder(MapSceneBuilder builder);
    static void setAdDraw(AdDraw draw);

    // Builds data's current level again (level 0: its file, data->levelFile)
    // and cross-fades to it; false (and an error line) when no scene could be
    // built, leaving the screen as it is.
    static bool replayLevel(PlayData* data);
    // Replaces the running scene with the world map, at once.
    static bool showWorldMap(PlayData* data, bool walkToNext);
    // A result dialog opened: the pictures the map shows first are decoded
    // ahead while it is read, and a replay lets them go again.
    static void prepareWorldMap(PlayData* data);
    // Draws r and shows an interstitial when r % 100 < percent.
    static bool maybeShowInterstitial(int percent);

private:
    static tp::Scene* defaultGameScene(int level, PlayData* data);
    static tp::Scene* defaultMapScene(PlayData* data, bool walkToNext);
    static uint32_t defaultAdDraw();
};

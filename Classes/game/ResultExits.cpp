#include "Classes/game/ResultExits.h"

#include <random>
#include <string>

#include "Classes/data/LevelCatalog.h"
#include "Classes/data/PlayData.h"
#include "Classes/game/GameScene.h"
#include "Classes/map/PathLayer.h"
#include "Classes/web/KTHelper.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionScene.h"
#include "engine/resources/TmxMap.h"
#include "engine/scene/Scene.h"

namespace {
ResultExits::GameSceneBuilder gameSceneBuilder = nullptr;
ResultExits::MapSceneBuilder mapSceneBuilder = nullptr;
ResultExits::AdDraw adDraw = nullptr;
}  // namespace

void ResultExits::setGameSceneBuilder(GameSceneBuilder builder) { gameSceneBuilder = builder; }
void ResultExits::setMapSceneBuilder(MapSceneBuilder builder) { mapSceneBuilder = builder; }
void ResultExits::setAdDraw(AdDraw draw) { adDraw = draw; }

tp::Scene* ResultExits::defaultGameScene(int level, PlayData* data) {
    // Level 0 is a board loaded from a file, which plays again from that file.
    // A file that cannot be read (now) is logged by its reader or by the
    // catalog; the result screen stays.
    if (level == 0 && data && !data->levelFile.empty())
        return GameScene::createFromMap(tp::TmxMap::createFromChosenFile(data->levelFile), 0, data);
    return GameScene::createFromMap(LevelCatalog::loadMap(level), 0, data);
}

tp::Scene* ResultExits::defaultMapScene(PlayData* data, bool walkToNext) {
    tp::Scene* scene = tp::Scene::create();
    PathLayer* map = PathLayer::createWithPlayData(data);
    if (!scene || !map) return nullptr;
    scene->addChild(map);
    // The walk's actions start when the map enters, on the next frame.
    if (walkToNext) map->playerImageMovetoNext();
    return scene;
}

uint32_t ResultExits::defaultAdDraw() {
    // The system's entropy, on every platform (a browser's C library has no arc4random).
    static std::random_device device;
    return static_cast<uint32_t>(device());
}

bool ResultExits::replayLevel(PlayData* data) {
    if (!data) {
        tp::logError("replay: no player data");
        return false;
    }
    tp::Scene* scene = (gameSceneBuilder ? gameSceneBuilder : defaultGameScene)(data->level, data);
    if (!scene) return false;
    PathLayer::dropPreparedPictures();
    tp::Scene* fade = tp::TransitionCrossFade::create(kReplayFadeSeconds, scene);
    tp::Director::getInstance()->replaceScene(fade ? fade : scene);
    return true;
}

bool ResultExits::showWorldMap(PlayData* data, bool walkToNext) {
    if (!data) {
        tp::logError("result: no player data for the world map");
        return false;
    }
    tp::Scene* scene = (mapSceneBuilder ? mapSceneBuilder : defaultMapScene)(data, walkToNext);
    if (!scene) {
        tp::logError("result: the world map could not be built");
        return false;
    }
    tp::Director::getInstance()->replaceScene(scene);
    return true;
}

void ResultExits::prepareWorldMap(PlayData* data) { PathLayer::preparePictures(data); }

bool ResultExits::maybeShowInterstitial(int percent) {
    const uint32_t r = (adDraw ? adDraw : defaultAdDraw)();
    if (static_cast<int>(r % 100) >= percent) return false;
    KTHelper::showAdinterstitial();
    return true;
}

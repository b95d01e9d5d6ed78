#include "Classes/game/GameScene.h"

#include "Classes/board/GridObjectArray.h"
#include "Classes/data/PlayData.h"
#include "Classes/game/GameLayer.h"
#include "Classes/map/LevelDetailLayer.h"
#include "engine/base/Log.h"
#include "engine/resources/TmxMap.h"
#include "engine/scene/Scene.h"

namespace {

tp::Scene* sceneOfMap(tp::TmxMap* map, const std::string& path, long seed) {
    if (!map) {
        tp::logError("GameScene: the level %s could not be read", path.c_str());
        return nullptr;
    }
    return GameScene::createFromMap(map, seed);
}

}  // namespace

tp::Scene* GameScene::createLevel(int level, long seed) {
    PlayData::data()->level = static_cast<uint16_t>(level);
    const std::string path = "level/" + std::to_string(level) + ".tmx";
    return sceneOfMap(tp::TmxMap::create(path), path, seed);
}

tp::Scene* GameScene::createFromFile(const std::string& path, long seed) {
    return sceneOfMap(tp::TmxMap::createFromChosenFile(path), path, seed);
}

tp::Scene* GameScene::createFromMap(tp::TmxMap* map, long seed, PlayData* data) {
    if (!map) return nullptr;
    GridObjectArray* board = GridObjectArray::createWithPlayData(data ? data : PlayData::data());
    if (!board) return nullptr;
    board->setSeedOverride(seed);
    // The pre-level items the level detail dialog left chosen (kept for replays).
    for (int index = 0; index < LevelDetailLayer::kItemCount; ++index)
        board->setItemChosen(index, LevelDetailLayer::isItemChoose(index));
    board->initWithtmx(map);
    tp::Scene* scene = tp::Scene::create();
    scene->addChild(board, kBoardDepth, kBoardTag);
    // A HUD that cannot be built (its layout missing) leaves the board playable without one.
    GameLayer* hud = GameLayer::create(board);
    if (hud) scene->addChild(hud, kHudDepth);
    board->initUI(hud);
    return scene;
}

GridObjectArray* GameScene::boardOf(const tp::Scene* scene) {
    return scene ? dynamic_cast<GridObjectArray*>(scene->getChildByTag(kBoardTag)) : nullptr;
}

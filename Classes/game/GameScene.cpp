#include "Classes/game/GameScene.h"

#include <json/json.h>  // the layouts are read for the file names they hold

#include <initializer_list>
#include <vector>

#include "Classes/board/GridObjectArray.h"
#include "Classes/data/LevelCatalog.h"
#include "Classes/data/PlayData.h"
#include "Classes/game/EndLayer.h"
#include "Classes/game/GameLayer.h"
#include "Classes/game/LoseLayer.h"
#include "Classes/game/WinLayer.h"
#include "Classes/map/LevelDetailLayer.h"
#include "engine/base/Log.h"
#include "engine/resources/BMFontConfiguration.h"
#include "engine/resources/TextureCache.h"
#include "engine/resources/TmxMap.h"
#include "engine/scene/Scene.h"
#include "engine/ui/LayoutReader.h"

namespace {

tp::Scene* sceneOfMap(tp::TmxMap* map, const std::string& path, long seed) {
    if (!map) {
        tp::logError("GameScene: the level %s could not be read", path.c_str());
        return nullptr;
    }
    return GameScene::createFromMap(map, seed);
}

bool endsWith(const std::string& text, const char* ending) {
    const std::string tail(ending);
    return text.size() > tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Every picture and font file a layout names, wherever in it the name stands.
void collectFiles(const Json::Value& value, std::vector<std::string>& pictures, std::vector<std::string>& fonts) {
    if (value.isString()) {
        const std::string text = value.asString();
        if (endsWith(text, ".png") || endsWith(text, ".jpg")) pictures.push_back(text);
        if (endsWith(text, ".fnt")) fonts.push_back(text);
    } else if (value.isArray() || value.isObject()) {
        for (const Json::Value& item : value) collectFiles(item, pictures, fonts);
    }
}

// Parses the layouts once, kept for the screens that build them, and decodes ahead
// every picture and font page they name besides `pictures`. A layout that cannot
// be read is logged and prepares nothing.
void prepareLayouts(std::initializer_list<const char*> layouts, std::vector<std::string> pictures) {
    std::vector<std::string> fonts;
    for (const char* layout : layouts) {
        if (const auto document = tp::LayoutReader::prepareFile(layout)) collectFiles(*document, pictures, fonts);
    }
    tp::TextureCache::getInstance()->preload(pictures);
    for (const std::string& font : fonts) tp::BMFontConfiguration::preload(font);
}

}  // namespace

void GameScene::prepare() {
    prepareLayouts({GameLayer::kLayoutScore, GameLayer::kLayoutCollect},
                   {GridObjectArray::kBackdropPicture, GridObjectArray::kLatticePicture});
}

void GameScene::prepareResult(bool won, bool revived) {
    if (won) {
        prepareLayouts({WinLayer::kLayout}, {WinLayer::kZoomPicture});
    } else {
        // A failure offers a continue first; once one was taken, the failure screen follows.
        prepareLayouts({revived ? LoseLayer::kLayout : EndLayer::kLayout}, {});
    }
}

tp::Scene* GameScene::createLevel(int level, long seed) {
    PlayData::data()->level = static_cast<uint16_t>(level);
    // The catalog logs a level without a readable file.
    return createFromMap(LevelCatalog::loadMap(level), seed);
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

/*
 * Maps a level number to its asset name and loads that map, without checking the number against
 * the level count.
 */
#include "Classes/data/LevelCatalog.h"

#include "engine/base/Log.h"
#include "engine/resources/TmxMap.h"

std::string LevelCatalog::fileOf(int level) { return "level/" + std::to_string(level) + ".tmx"; }

tp::TmxMap* LevelCatalog::loadMap(int level) {
    const std::string file = fileOf(level);
    tp::TmxMap* map = tp::TmxMap::create(file);
    if (!map) tp::logError("LevelCatalog: level %d has no readable file %s", level, file.c_str());
    return map;
}

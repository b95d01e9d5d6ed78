// LevelCatalog: the levels of the map in one place: how many there are, and
// where each one's file is. A level is its file: adding one is adding
// "level/N.tmx" to the assets, and whichever files ship are found, not listed.
#pragma once

#include <string>

namespace tp {
class TmxMap;
}

class LevelCatalog {
public:
    // The map's levels are numbered 1 to kLevelCount.
    static constexpr int kLevelCount = 120;

    // `level` is one of the map's (long, so a number typed into a script is checked whole).
    static bool isLevel(long level) { return level >= 1 && level <= kLevelCount; }
    // The asset name of the level's file, "level/N.tmx"; formed for any number
    // (a replay of a board loaded from a file asks for level 0's).
    static std::string fileOf(int level);
    // The level's map read from its file; null, with one error line naming the
    // level and its file, when the file is missing or is not a map.
    static tp::TmxMap* loadMap(int level);
};

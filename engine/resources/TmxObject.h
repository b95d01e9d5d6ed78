// TmxObject: one object of a TMX object group.
//
// Positions and sizes are in map pixels with Tiled's own convention: origin at
// the top-left corner of the map, y growing downwards, (x, y) the object's
// top-left corner. Tiled stores tile objects (those with a gid) by their
// bottom-left corner; the reader moves them up by their height so every
// object reads the same way.
#pragma once

#include <string>

#include "engine/resources/TmxProperties.h"

namespace tp {

struct TmxObject {
    std::string name;
    std::string type;
    float x = 0, y = 0;
    float width = 0, height = 0;
    TmxProperties properties;
};

}  // namespace tp

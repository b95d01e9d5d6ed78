// TmxObjectGroup: a named <objectgroup> of a TMX map, its objects in file order.
#pragma once

#include <string>
#include <vector>

#include "engine/resources/TmxObject.h"
#include "engine/resources/TmxProperties.h"

namespace tp {

struct TmxObjectGroup {
    std::string name;
    TmxProperties properties;
    std::vector<TmxObject> objects;
};

}  // namespace tp

// TMX level files: the map reader and every property and object it hands on.
#include "FuzzSupport.h"
#include "engine/resources/TmxMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::Drain drain;
    tp::TmxMap* map = tp::TmxMap::createWithXml(fuzz::text(data, size), "fuzz.tmx");
    if (!map) return 0;
    // Read everything back, unsigned so the sums may wrap.
    unsigned seen = static_cast<unsigned>(map->getWidth()) + static_cast<unsigned>(map->getTileHeight()) +
                    static_cast<unsigned>(map->getIntProperty("moveLimit"));
    for (const tp::TmxObjectGroup& group : map->getObjectGroups()) {
        seen += map->getObjectGroup(group.name) != nullptr;
        for (const tp::TmxObject& object : group.objects)
            seen += static_cast<unsigned>(object.name.size()) + static_cast<unsigned>(object.properties.getInt("kind"));
    }
    return seen == 0xdeadbeefu ? 0 : 0;
}

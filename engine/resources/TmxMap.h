// TmxMap: a tile map in Tiled's TMX format, read for its map properties and
// object groups (tile layers are not read).
//
// Units are map pixels. The y convention is Tiled's own and is kept as the
// file has it: origin at the map's top-left corner, y growing downwards, so an
// object in tile row r (counted from the top) has r = floor(y / tileHeight).
// Nothing is flipped to the engine's y-up screen space here; callers that
// place things on screen do that themselves.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/resources/TmxObjectGroup.h"
#include "engine/resources/TmxProperties.h"

namespace tp {

class TmxMap : public Ref {
public:
    // Reads the file through FileUtils. Null, with one logged error naming the
    // file, when it is missing, not XML or not a <map>. A file read before and
    // unchanged on disk since (same size and time of change) is not parsed
    // again: the map is built from what the first read kept, with the same
    // values and log lines. A file that fails is never kept.
    static TmxMap* create(const std::string& file);
    // The same from a file the user or a test chose (FileUtils::readChosenFile):
    // any path, not an asset name.
    static TmxMap* createFromChosenFile(const std::string& path);
    // The same from text in memory; `name` labels the error.
    static TmxMap* createWithXml(const std::string& xml, const std::string& name);

    // The file name (or the label given with the text), for messages about its contents.
    const std::string& getName() const { return name_; }

    // Map size in tiles and tile size in pixels.
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    int getTileWidth() const { return tileWidth_; }
    int getTileHeight() const { return tileHeight_; }

    const TmxProperties& getProperties() const { return properties_; }
    int getIntProperty(const std::string& name, int fallback = 0) const {
        return properties_.getInt(name, fallback);
    }

    // Every object group in file order.
    const std::vector<TmxObjectGroup>& getObjectGroups() const { return groups_; }
    // The first group with that name, or null.
    const TmxObjectGroup* getObjectGroup(const std::string& name) const;

private:
    // What a parse of the text keeps: the <map> element's size attributes as
    // written (each map reads them into numbers, so each logs its own range
    // errors), its properties and its groups. Maps of the same unchanged file share it.
    struct Parsed {
        bool hasSize[4] = {};
        std::string sizeTexts[4];  // width, height, tilewidth, tileheight
        TmxProperties properties;
        std::vector<TmxObjectGroup> groups;
    };
    // Null, with the reason logged, when the text is not XML or has no <map>.
    static std::shared_ptr<const Parsed> parse(const std::string& xml, const std::string& name);

    TmxMap() = default;
    void initWithParsed(const Parsed& parsed, const std::string& name);

    std::string name_;
    int width_ = 0, height_ = 0;
    int tileWidth_ = 0, tileHeight_ = 0;
    TmxProperties properties_;
    std::vector<TmxObjectGroup> groups_;
};

}  // namespace tp

#include "engine/resources/TmxMap.h"

#include <tinyxml2.h>

#include "engine/base/CheckedNumber.h"
#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"

namespace tp {

namespace {

void readProperties(const tinyxml2::XMLElement* owner, TmxProperties& out) {
    const tinyxml2::XMLElement* list = owner->FirstChildElement("properties");
    if (!list) return;
    for (const auto* p = list->FirstChildElement("property"); p; p = p->NextSiblingElement("property")) {
        const char* name = p->Attribute("name");
        if (!name) continue;
        // Tiled writes multi-line strings as element text instead of a value attribute.
        const char* value = p->Attribute("value");
        if (!value) value = p->GetText();
        out.set(name, value ? value : "");
    }
}

std::string textAttribute(const tinyxml2::XMLElement* e, const char* name) {
    const char* value = e->Attribute(name);
    return value ? value : "";
}

TmxObject readObject(const tinyxml2::XMLElement* e) {
    TmxObject object;
    object.name = textAttribute(e, "name");
    // Tiled 1.9 renamed "type" to "class"; older files and our levels use "type".
    object.type = e->Attribute("type") ? textAttribute(e, "type") : textAttribute(e, "class");
    object.x = e->FloatAttribute("x");
    object.y = e->FloatAttribute("y");
    object.width = e->FloatAttribute("width");
    object.height = e->FloatAttribute("height");
    if (e->Attribute("gid")) object.y -= object.height;
    readProperties(e, object.properties);
    return object;
}

// A size of the <map> element, in tiles or pixels: 0 when absent, at most kMaxSize.
int sizeAttribute(const tinyxml2::XMLElement* map, const char* name, const std::string& file) {
    constexpr long kMaxSize = 10000;
    const char* text = map->Attribute(name);
    if (!text) return 0;
    return static_cast<int>(checkedInt("TmxMap: " + file, std::string("map ") + name, text, 0, kMaxSize, 0));
}

}  // namespace

TmxMap* TmxMap::create(const std::string& file) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!FileUtils::getInstance()->readFile(file, bytes, error)) {
        logError("TmxMap: cannot read %s: %s", file.c_str(), error.c_str());
        return nullptr;
    }
    return createWithXml(std::string(bytes.begin(), bytes.end()), file);
}

TmxMap* TmxMap::createFromChosenFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!FileUtils::readChosenFile(path, bytes, error)) {
        logError("TmxMap: cannot read %s: %s", path.c_str(), error.c_str());
        return nullptr;
    }
    return createWithXml(std::string(bytes.begin(), bytes.end()), path);
}

TmxMap* TmxMap::createWithXml(const std::string& xml, const std::string& name) {
    auto* map = new TmxMap;
    return createWith(map, map->initWithXml(xml, name));
}

bool TmxMap::initWithXml(const std::string& xml, const std::string& name) {
    name_ = name;
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        logError("TmxMap: %s is not XML: %s", name.c_str(), doc.ErrorStr());
        return false;
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root || std::string(root->Name()) != "map") {
        logError("TmxMap: %s has no <map> element", name.c_str());
        return false;
    }
    // Kept small enough that the map's size in pixels (tiles times tile size) fits an int.
    width_ = sizeAttribute(root, "width", name);
    height_ = sizeAttribute(root, "height", name);
    tileWidth_ = sizeAttribute(root, "tilewidth", name);
    tileHeight_ = sizeAttribute(root, "tileheight", name);
    readProperties(root, properties_);
    for (const auto* g = root->FirstChildElement("objectgroup"); g; g = g->NextSiblingElement("objectgroup")) {
        TmxObjectGroup group;
        group.name = textAttribute(g, "name");
        readProperties(g, group.properties);
        for (const auto* o = g->FirstChildElement("object"); o; o = o->NextSiblingElement("object")) {
            group.objects.push_back(readObject(o));
        }
        groups_.push_back(std::move(group));
    }
    return true;
}

const TmxObjectGroup* TmxMap::getObjectGroup(const std::string& name) const {
    for (const TmxObjectGroup& group : groups_) {
        if (group.name == name) return &group;
    }
    return nullptr;
}

}  // namespace tp

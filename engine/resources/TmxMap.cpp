#include "engine/resources/TmxMap.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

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

// The number an attribute's text starts with, 0 when it is no number: what tinyxml2's
// FloatAttribute reads (its sscanf "%f"), at a fraction of the cost.
float floatOf(const char* text) { return std::strtof(text, nullptr); }

TmxObject readObject(const tinyxml2::XMLElement* e) {
    TmxObject object;
    // One pass over the attributes (a level has hundreds of objects); XML allows
    // each name once, so this reads what asking for each by name would.
    const char* type = nullptr;
    const char* className = nullptr;
    bool tile = false;
    for (const tinyxml2::XMLAttribute* a = e->FirstAttribute(); a; a = a->Next()) {
        const char* name = a->Name();
        const char* value = a->Value();
        if (!std::strcmp(name, "name")) object.name = value;
        else if (!std::strcmp(name, "type")) type = value;
        else if (!std::strcmp(name, "class")) className = value;
        else if (!std::strcmp(name, "x")) object.x = floatOf(value);
        else if (!std::strcmp(name, "y")) object.y = floatOf(value);
        else if (!std::strcmp(name, "width")) object.width = floatOf(value);
        else if (!std::strcmp(name, "height")) object.height = floatOf(value);
        else if (!std::strcmp(name, "gid")) tile = true;
    }
    // Tiled 1.9 renamed "type" to "class"; older files and our levels use "type".
    if (type) object.type = type;
    else if (className) object.type = className;
    if (tile) object.y -= object.height;
    readProperties(e, object.properties);
    return object;
}

constexpr const char* kSizeNames[4] = {"width", "height", "tilewidth", "tileheight"};

// A size of the <map> element, in tiles or pixels: 0 when absent, at most kMaxSize.
int sizeValue(bool present, const std::string& text, const char* name, const std::string& file) {
    constexpr long kMaxSize = 10000;
    if (!present) return 0;
    return static_cast<int>(checkedInt("TmxMap: " + file, std::string("map ") + name, text, 0, kMaxSize, 0));
}

// Levels are read again on every play and replay, so each file is parsed once: a later
// read that finds it unchanged on disk (same size and time of change) takes what the
// first kept. Keyed by the resolved path, so a new resource root reads its own files.
struct KeptFile {
    FileStamp stamp;
    std::shared_ptr<const void> parsed;
};

std::mutex keptGuard;  // the map's catalogue may read levels away from the main thread
std::unordered_map<std::string, KeptFile>& keptFiles() {
    static std::unordered_map<std::string, KeptFile> files;
    return files;
}

}  // namespace

TmxMap* TmxMap::create(const std::string& file) {
    std::string full, error;
    KeptFile seen;
    const bool known = FileUtils::getInstance()->stamp(file, full, seen.stamp);
    std::shared_ptr<const Parsed> parsed;
    if (known) {
        const std::lock_guard<std::mutex> lock(keptGuard);
        auto kept = keptFiles().find(full);
        if (kept != keptFiles().end() && kept->second.stamp == seen.stamp)
            parsed = std::static_pointer_cast<const Parsed>(kept->second.parsed);
    }
    if (!parsed) {
        std::vector<uint8_t> bytes;
        if (!FileUtils::getInstance()->readFile(file, bytes, error)) {
            logError("TmxMap: cannot read %s: %s", file.c_str(), error.c_str());
            return nullptr;
        }
        parsed = parse(std::string(bytes.begin(), bytes.end()), file);
        if (!parsed) return nullptr;
        if (known) {
            seen.parsed = parsed;
            const std::lock_guard<std::mutex> lock(keptGuard);
            keptFiles()[full] = seen;
        }
    }
    auto* map = new TmxMap;
    map->initWithParsed(*parsed, file);
    return createWith(map, true);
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
    const std::shared_ptr<const Parsed> parsed = parse(xml, name);
    if (!parsed) return nullptr;
    auto* map = new TmxMap;
    map->initWithParsed(*parsed, name);
    return createWith(map, true);
}

std::shared_ptr<const TmxMap::Parsed> TmxMap::parse(const std::string& xml, const std::string& name) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        logError("TmxMap: %s is not XML: %s", name.c_str(), doc.ErrorStr());
        return nullptr;
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root || std::string(root->Name()) != "map") {
        logError("TmxMap: %s has no <map> element", name.c_str());
        return nullptr;
    }
    auto parsed = std::make_shared<Parsed>();
    for (int i = 0; i < 4; ++i) {
        const char* text = root->Attribute(kSizeNames[i]);
        parsed->hasSize[i] = text != nullptr;
        if (text) parsed->sizeTexts[i] = text;
    }
    readProperties(root, parsed->properties);
    for (const auto* g = root->FirstChildElement("objectgroup"); g; g = g->NextSiblingElement("objectgroup")) {
        TmxObjectGroup group;
        group.name = textAttribute(g, "name");
        readProperties(g, group.properties);
        for (const auto* o = g->FirstChildElement("object"); o; o = o->NextSiblingElement("object")) {
            group.objects.push_back(readObject(o));
        }
        parsed->groups.push_back(std::move(group));
    }
    return parsed;
}

void TmxMap::initWithParsed(const Parsed& parsed, const std::string& name) {
    name_ = name;
    // Kept small enough that the map's size in pixels (tiles times tile size) fits an int.
    width_ = sizeValue(parsed.hasSize[0], parsed.sizeTexts[0], kSizeNames[0], name);
    height_ = sizeValue(parsed.hasSize[1], parsed.sizeTexts[1], kSizeNames[1], name);
    tileWidth_ = sizeValue(parsed.hasSize[2], parsed.sizeTexts[2], kSizeNames[2], name);
    tileHeight_ = sizeValue(parsed.hasSize[3], parsed.sizeTexts[3], kSizeNames[3], name);
    properties_ = parsed.properties;
    groups_ = parsed.groups;
}

const TmxObjectGroup* TmxMap::getObjectGroup(const std::string& name) const {
    for (const TmxObjectGroup& group : groups_) {
        if (group.name == name) return &group;
    }
    return nullptr;
}

}  // namespace tp

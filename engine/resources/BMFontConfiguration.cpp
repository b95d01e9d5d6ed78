// BMFontConfiguration: the shared cache, the line reader, pages and lookups.
#include "engine/resources/BMFontConfiguration.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/TextureCache.h"

namespace tp {

namespace {

// The key is the name just as the caller spelt it, so two spellings of one path make two entries.
// An entry owns one reference to its font, taken in cachedWithPagesAhead() and given back in
// removeAllCached().
std::map<std::string, BMFontConfiguration*>& cache() {
    // Never destroyed: the fonts it retains live as long as the process.
    static auto* fonts = new std::map<std::string, BMFontConfiguration*>;
    return *fonts;
}

// Keeps the slash so a page name can be appended directly: "fonts/a.fnt" gives "fonts/", and
// "a.fnt" gives an empty string.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The key=value pairs after a line's first word; values may be quoted.
std::map<std::string, std::string> fieldsOf(const std::string& line, std::string& tag) {
    // Works in one pass with i as the cursor. For `char id=65 x=2` the tag becomes "char" and the
    // fields id -> "65" and x -> "2". A key without '=' gets an empty value, and a repeated key
    // keeps its last value.
    std::map<std::string, std::string> fields;
    std::size_t i = 0;
    const std::size_t n = line.size();
    auto skipSpaces = [&] {
        while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
    };
    skipSpaces();
    const std::size_t tagStart = i;
    while (i < n && line[i] != ' ' && line[i] != '\t') ++i;
    tag = line.substr(tagStart, i - tagStart);
    while (true) {
        // After this, i is at the end or on a character that is not blank, so the round below
        // always moves forward, even past a lone '='.
        skipSpaces();
        if (i >= n) break;
        const std::size_t keyStart = i;
        while (i < n && line[i] != '=' && line[i] != ' ' && line[i] != '\t') ++i;
        const std::string key = line.substr(keyStart, i - keyStart);
        std::string value;
        if (i < n && line[i] == '=') {
            ++i;
            if (i < n && line[i] == '"') {
                // A quoted value may hold spaces, as face="Open Sans" does. There are no escapes:
                // the next quote ends it, and without one the value runs to the end of the line.
                const std::size_t close = line.find('"', i + 1);
                const std::size_t stop = close == std::string::npos ? n : close;
                value = line.substr(i + 1, stop - i - 1);
                i = close == std::string::npos ? n : close + 1;
            } else {
                const std::size_t valueStart = i;
                while (i < n && line[i] != ' ' && line[i] != '\t') ++i;
                value = line.substr(valueStart, i - valueStart);
            }
        }
        fields[key] = value;
    }
    return fields;
}

// An integer field; false when it is missing or not a number.
// A whole decimal number within int's range; anything else counts as absent.
bool intField(const std::map<std::string, std::string>& fields, const char* key, long& out) {
    const auto it = fields.find(key);
    // An absent or empty field returns before `out` is written, so a default the caller put there
    // stays.
    if (it == fields.end() || it->second.empty()) return false;
    char* end = nullptr;
    // strtol sets errno only on failure, so a value left by an earlier call has to be cleared
    // first.
    errno = 0;
    out = std::strtol(it->second.c_str(), &end, 10);
    // "12px" fails because end stops at the 'p'. The ERANGE test matters where long is as wide as
    // int: an overflow is clamped to LONG_MAX there, which the range test alone would let through.
    return end && *end == '\0' && errno != ERANGE && out >= INT_MIN && out <= INT_MAX;
}

// The first character fills the high 32 bits, so order counts: (65, 86) gives 279172874326, a
// different key from (86, 65).
uint64_t pairKey(uint32_t first, uint32_t second) { return (static_cast<uint64_t>(first) << 32) | second; }

}  // namespace

// --- creation and the cache ---------------------------------------------------

void BMFontConfiguration::preload(const std::string& fntFile) {
    if (cache().count(fntFile)) return;
    cachedWithPagesAhead(fntFile, true);
}

BMFontConfiguration* BMFontConfiguration::cached(const std::string& fntFile) {
    const auto it = cache().find(fntFile);
    // A hit does no file work and adds no reference; a caller that keeps the pointer past
    // removeAllCached() needs a retain of its own.
    if (it != cache().end()) return it->second;
    return cachedWithPagesAhead(fntFile, false);
}

// Both callers look in the cache first, and must, because the store at the end overwrites an entry
// without releasing the font it held. A failure stores nothing, so the next request reads the file
// again.
BMFontConfiguration* BMFontConfiguration::cachedWithPagesAhead(const std::string& fntFile, bool ahead) {
    auto& fonts = cache();
    std::vector<uint8_t> bytes;
    std::string error;
    if (!FileUtils::getInstance()->readFile(fntFile, bytes, error)) {
        logError("BMFont: cannot read %s (%s)", fntFile.c_str(), error.c_str());
        return nullptr;
    }
    BMFontConfiguration* config = createWithString(std::string(bytes.begin(), bytes.end()), fntFile);
    if (!config) return nullptr;
    // Pages decoded ahead come back at once from the cache, their pixels still on their way.
    if (ahead) TextureCache::getInstance()->preload(config->getPageFiles());
    // Only a font whose pages have loaded reaches the cache, so a later hit needs no check of its
    // own.
    if (!config->loadPages()) return nullptr;
    config->retain();
    fonts[fntFile] = config;
    return config;
}

void BMFontConfiguration::removeAllCached() {
    for (auto& entry : cache()) entry.second->release();
    cache().clear();
}

BMFontConfiguration* BMFontConfiguration::createWithString(const std::string& text, const std::string& fntFile) {
    auto* config = new BMFontConfiguration;
    // This has to come before parse(), which takes the pages' folder and the name in its error
    // lines from fntFile_.
    config->fntFile_ = fntFile;
    return createWith(config, config->parse(text));
}

BMFontConfiguration::~BMFontConfiguration() {
    for (Texture* page : pages_)
        if (page) page->release();
}

// --- reading --------------------------------------------------------------------

bool BMFontConfiguration::parse(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        // getline removes only the '\n', so a file with Windows line ends would otherwise leave a
        // '\r' on the last value of each line, and intField() would reject it.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!parseLine(line, lineNumber)) return false;
    }
    // These checks wait until the whole text is read, so the lines may come in any order.
    if (!hasCommon_) {
        logError("BMFont: %s has no common line", fntFile_.c_str());
        return false;
    }
    if (glyphs_.empty()) {
        logError("BMFont: %s has no characters", fntFile_.c_str());
        return false;
    }
    if (pageFiles_.empty()) {
        logError("BMFont: %s names no page", fntFile_.c_str());
        return false;
    }
    return true;
}

// An unknown tag or a blank line matches no branch and counts as success. False means a line that
// is needed is malformed, and parse() gives up at the first one.
bool BMFontConfiguration::parseLine(const std::string& line, int lineNumber) {
    std::string tag;
    const auto fields = fieldsOf(line, tag);
    long v = 0;
    if (tag == "info") {
        const auto face = fields.find("face");
        if (face != fields.end()) face_ = face->second;
        // A negative size is stored as its magnitude: size=-32 gives 32.
        if (intField(fields, "size", v)) fontSize_ = static_cast<int>(v < 0 ? -v : v);
    } else if (tag == "common") {
        if (!intField(fields, "lineHeight", v) || v <= 0) {
            logError("BMFont: %s line %d: common needs a positive lineHeight", fntFile_.c_str(), lineNumber);
            return false;
        }
        lineHeight_ = static_cast<int>(v);
        if (intField(fields, "base", v)) base_ = static_cast<int>(v);
        hasCommon_ = true;
    } else if (tag == "page") {
        long id = 0;
        const auto file = fields.find("file");
        // A page id beyond a small count is a broken file, not a font with thousands of pages.
        if (!intField(fields, "id", id) || id < 0 || id > 255 || file == fields.end() || file->second.empty()) {
            logError("BMFont: %s line %d: a page needs an id and a file", fntFile_.c_str(), lineNumber);
            return false;
        }
        // Ids index the vector directly and may come in any order. If id 2 comes first, the vector
        // grows to three entries, and 0 and 1 stay empty until their own lines fill them.
        if (pageFiles_.size() <= static_cast<std::size_t>(id)) pageFiles_.resize(static_cast<std::size_t>(id) + 1);
        pageFiles_[static_cast<std::size_t>(id)] = folderOf(fntFile_) + file->second;
    } else if (tag == "char") {
        long id, x, y, w, h, xo, yo, xa, page = 0;
        // The test stops at the first bad field, so the variables declared without a value are
        // read only once all of these calls have succeeded.
        if (!intField(fields, "id", id) || !intField(fields, "x", x) || !intField(fields, "y", y) ||
            !intField(fields, "width", w) || !intField(fields, "height", h) || !intField(fields, "xoffset", xo) ||
            !intField(fields, "yoffset", yo) || !intField(fields, "xadvance", xa) || id < 0 || w < 0 || h < 0) {
            logError("BMFont: %s line %d: a char line lacks a field or has one out of range", fntFile_.c_str(),
                     lineNumber);
            return false;
        }
        // The page field is optional: without it the glyph is on page 0. Whether that page exists
        // is checked in loadPages(), since page lines may follow char lines.
        intField(fields, "page", page);
        Glyph g;
        g.id = static_cast<uint32_t>(id);
        g.rect = Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
        g.xOffset = static_cast<int>(xo);
        g.yOffset = static_cast<int>(yo);
        g.xAdvance = static_cast<int>(xa);
        g.page = static_cast<int>(page);
        // A second line for the same id replaces the first.
        glyphs_[g.id] = g;
    } else if (tag == "kerning") {
        long first, second, amount;
        if (!intField(fields, "first", first) || !intField(fields, "second", second) ||
            !intField(fields, "amount", amount)) {
            logError("BMFont: %s line %d: a kerning line lacks a field or has one out of range", fntFile_.c_str(),
                     lineNumber);
            return false;
        }
        kernings_[pairKey(static_cast<uint32_t>(first), static_cast<uint32_t>(second))] = static_cast<int>(amount);
    }
    return true;
}

// --- pages and lookups ----------------------------------------------------------

bool BMFontConfiguration::loadPages() {
    // Makes a repeated call possible: the old references go first, and the assign below clears the
    // pointers, so a load that fails halfway leaves nulls, not released textures, for the
    // destructor to meet.
    for (Texture* page : pages_)
        if (page) page->release();
    pages_.assign(pageFiles_.size(), nullptr);
    for (std::size_t i = 0; i < pageFiles_.size(); ++i) {
        // A gap between page ids is no error by itself; it becomes one below if a glyph refers to
        // it.
        if (pageFiles_[i].empty()) continue;
        Texture* texture = TextureCache::getInstance()->addImage(pageFiles_[i]);
        if (!texture) {
            logError("BMFont: %s cannot load its page %s", fntFile_.c_str(), pageFiles_[i].c_str());
            return false;
        }
        assignRetained(pages_[i], texture);
    }
    // With two pages loaded, a glyph with page=2 fails here. Once this loop passes,
    // getPageTexture() gives a texture for the page of every glyph.
    for (const auto& entry : glyphs_) {
        const int page = entry.second.page;
        if (page < 0 || static_cast<std::size_t>(page) >= pages_.size() || !pages_[static_cast<std::size_t>(page)]) {
            logError("BMFont: %s character %u is on page %d, which the file does not name", fntFile_.c_str(),
                     entry.first, page);
            return false;
        }
    }
    return true;
}

Texture* BMFontConfiguration::getPageTexture(int page) const {
    // pages_ is empty until loadPages() runs, so before that any page number gives null.
    if (page < 0 || static_cast<std::size_t>(page) >= pages_.size()) return nullptr;
    return pages_[static_cast<std::size_t>(page)];
}

const BMFontConfiguration::Glyph* BMFontConfiguration::glyph(uint32_t id) const {
    const auto it = glyphs_.find(id);
    // The pointer leads into the map's own node and stays good as long as the configuration lives,
    // because glyphs are only added while parsing.
    return it == glyphs_.end() ? nullptr : &it->second;
}

int BMFontConfiguration::kerning(uint32_t first, uint32_t second) const {
    const auto it = kernings_.find(pairKey(first, second));
    // A pair the font does not list gives 0, so a caller can add the result without a test.
    return it == kernings_.end() ? 0 : it->second;
}

void BMFontConfiguration::reportMissing(uint32_t id) {
    // insert() reports false in .second for an id already in the set, which is what keeps repeats
    // quiet. The set belongs to this configuration, so another font reports the same character
    // again.
    if (!reported_.insert(id).second) return;
    logError("BMFont: %s has no character U+%04X; it is left out", fntFile_.c_str(), id);
}

}  // namespace tp

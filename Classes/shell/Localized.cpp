#include "Classes/shell/Localized.h"

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"

namespace {

// Every text ever handed out lives here, so a pointer from localized() never
// dangles: not when a key was a caller's temporary, not after a test reset.
std::set<std::string>& textPool() {
    static std::set<std::string> pool;
    return pool;
}

// key -> text inside textPool(); one search per lookup once filled.
std::map<std::string, const char*>& table() {
    static std::map<std::string, const char*> entries;
    return entries;
}

// The file tests asked for; empty means the device language decides.
std::string& fileOverride() {
    static std::string name;
    return name;
}

// A missing file is read again on every call: its error is written once, not
// once per label, until a read succeeds.
bool& failureReported() {
    static bool reported = false;
    return reported;
}

const char* intern(const std::string& text) { return textPool().insert(text).first->c_str(); }

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string trimBlanks(const std::string& s) {
    std::size_t begin = 0;
    std::size_t end = s.size();
    while (begin < end && isBlank(s[begin])) ++begin;
    while (end > begin && isBlank(s[end - 1])) --end;
    return s.substr(begin, end - begin);
}

void dropLeading(std::string& s, char c) {
    std::size_t count = 0;
    while (count < s.size() && s[count] == c) ++count;
    s.erase(0, count);
}

void dropTrailing(std::string& s, char c) {
    while (!s.empty() && s.back() == c) s.pop_back();
}

std::string expandLineFeeds(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

bool isCommentLine(const std::string& line) {
    return line.find("/*") != std::string::npos || line.find("//") != std::string::npos ||
           line.find("*/") != std::string::npos;
}

// One line into `entries`; comment lines, lines without "=" and repeated keys add nothing.
void parseLine(std::string line, std::map<std::string, std::string>& entries) {
    // Files saved on Windows end lines in CR LF; the CR is not part of the text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (isCommentLine(line)) return;
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) return;

    // The character before "=" is the key's closing quote or a space.
    std::string key = trimBlanks(line.substr(0, equals == 0 ? 0 : equals - 1));
    dropLeading(key, '"');
    dropTrailing(key, '"');

    std::string value = trimBlanks(line.substr(equals + 1));
    dropLeading(value, '"');
    dropTrailing(value, ';');
    dropTrailing(value, '"');
    entries.emplace(key, expandLineFeeds(value));
}

std::string chosenFile() {
    if (!fileOverride().empty()) return fileOverride();
    return tp::Device::isChinese() ? "Localized_zh.xml" : "Localized_en.xml";
}

void loadTable() {
    const std::string file = chosenFile();
    std::vector<uint8_t> bytes;
    std::string error;
    if (!tp::FileUtils::getInstance()->readFile(file, bytes, error)) {
        if (!failureReported()) {
            tp::logError("localized: cannot read string file %s: %s; keys are shown as they are", file.c_str(),
                         error.c_str());
            failureReported() = true;
        }
        return;
    }
    const std::map<std::string, std::string> entries =
        parseLocalizedStrings(std::string(bytes.begin(), bytes.end()));
    if (entries.empty()) {
        if (!failureReported()) {
            tp::logError("localized: string file %s holds no texts; keys are shown as they are", file.c_str());
            failureReported() = true;
        }
        return;
    }
    failureReported() = false;
    for (const auto& entry : entries) table().emplace(entry.first, intern(entry.second));
}

}  // namespace

std::map<std::string, std::string> parseLocalizedStrings(const std::string& text) {
    std::map<std::string, std::string> entries;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        parseLine(text.substr(start, end - start), entries);
        start = end + 1;
    }
    return entries;
}

const char* localized(const char* key) {
    if (!key) {
        TP_ASSERT(key != nullptr);
        return "";
    }
    if (table().empty()) loadTable();
    const auto found = table().find(key);
    if (found != table().end()) return found->second;
    return intern(key);
}

void resetLocalizedTable(const char* file) {
    table().clear();
    fileOverride() = file ? file : "";
    failureReported() = false;
}

std::string fillNumbers(const std::string& text, std::initializer_list<int> numbers) {
    std::string out;
    auto next = numbers.begin();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 'd' && next != numbers.end()) {
            out += std::to_string(*next++);
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string localizedWith(const char* key, std::initializer_list<int> numbers) {
    return fillNumbers(localized(key), numbers);
}

std::string localizedFrameName(const std::string& name) {
    if (std::strcmp(localized("language"), "chinese") != 0) return name;
    const std::size_t dot = name.rfind('.');
    const std::string variant = dot == std::string::npos ? name + "_zh" : name.substr(0, dot) + "_zh" + name.substr(dot);
    return tp::SpriteFrameCache::getInstance()->hasSpriteFrame(variant) ? variant : name;
}

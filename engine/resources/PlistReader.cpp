/*
 * Turns XML property lists into a PlistValue tree, and geometry strings into numbers. parse hands
 * the first child of <plist> to readValue, which calls itself for array items and goes through
 * readDict for dictionaries. The first failure fills the shared error string and unwinds the whole
 * recursion. Scalars keep their text, so geometry is converted later, when a caller passes that
 * text to parsePoint, parseSize or parseRect.
 */
#include "engine/resources/PlistReader.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include <tinyxml2.h>

namespace tp {

namespace {

// Sheets nest a few levels; anything deeper is not one and could exhaust the stack.
constexpr int kMaxDepth = 32;

bool readValue(const tinyxml2::XMLElement* element, PlistValue& value, int depth, std::string& error);

// Walks the children in pairs, a <key> and then the element after it. Stepping from the value to
// its next sibling is what keeps the pairs aligned.
bool readDict(const tinyxml2::XMLElement* element, PlistValue& value, int depth, std::string& error) {
    value.type = PlistValue::Type::Dict;
    for (const tinyxml2::XMLElement* key = element->FirstChildElement(); key;) {
        if (std::strcmp(key->Name(), "key") != 0) {
            error = std::string("expected <key> in <dict>, found <") + key->Name() + ">";
            return false;
        }
        const tinyxml2::XMLElement* item = key->NextSiblingElement();
        // GetText gives null for an empty <key/>, which would be invalid to build a string from;
        // such an entry is filed under the empty name.
        const char* name = key->GetText() ? key->GetText() : "";
        if (!item) {
            error = std::string("the key \"") + name + "\" has no value";
            return false;
        }
        PlistValue child;
        if (!readValue(item, child, depth + 1, error)) return false;
        // When a key is repeated, the later value replaces the earlier one.
        value.dict[name] = std::move(child);
        key = item->NextSiblingElement();
    }
    return true;
}

bool readValue(const tinyxml2::XMLElement* element, PlistValue& value, int depth, std::string& error) {
    // The top value has depth 0, so depth 32 is still read and depth 33 is refused.
    if (depth > kMaxDepth) {
        error = "values nest too deep";
        return false;
    }
    const char* name = element->Name();
    const char* text = element->GetText() ? element->GetText() : "";
    if (std::strcmp(name, "dict") == 0) return readDict(element, value, depth, error);
    if (std::strcmp(name, "array") == 0) {
        value.type = PlistValue::Type::Array;
        for (const tinyxml2::XMLElement* item = element->FirstChildElement(); item; item = item->NextSiblingElement()) {
            // The slot is added first and filled in place. The reference stays valid because the
            // recursion grows only the child's own containers, not this array.
            value.array.emplace_back();
            if (!readValue(item, value.array.back(), depth + 1, error)) return false;
        }
        return true;
    }
    if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
        value.type = PlistValue::Type::Boolean;
        value.boolean = name[0] == 't';
        return true;
    }
    if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0 || std::strcmp(name, "data") == 0) {
        value.type = PlistValue::Type::String;
    } else if (std::strcmp(name, "integer") == 0) {
        value.type = PlistValue::Type::Integer;
    } else if (std::strcmp(name, "real") == 0) {
        value.type = PlistValue::Type::Real;
    } else {
        error = std::string("unknown value <") + name + ">";
        return false;
    }
    value.text = text;
    return true;
}

// Reads `count` numbers separated by commas, each wrapped in any braces;
// `shape` is the text with the numbers taken out, which must match exactly.
bool readNumbers(const std::string& text, float* numbers, int count, const char* shape) {
    // Each number becomes one '#', so "{10, 20}" gives the numbers 10 and 20 and the skeleton
    // "{#,#}". "{10 20}" gives "{##}" and fails the comparison with the shape.
    std::string skeleton;
    int found = 0;
    const char* p = text.c_str();
    while (*p) {
        if (*p == ' ' || *p == '\t') {
            ++p;
            continue;
        }
        if (*p == '{' || *p == '}' || *p == ',') {
            skeleton += *p++;
            continue;
        }
        char* end = nullptr;
        const float number = std::strtof(p, &end);
        // Refuses text that is no number, one number more than the array has room for, and "inf",
        // "nan" or a value too large for a float.
        if (end == p || found == count || !std::isfinite(number)) return false;
        numbers[found++] = number;
        skeleton += '#';
        p = end;
    }
    return found == count && skeleton == shape;
}

}  // namespace

const PlistValue* PlistValue::find(const std::string& key) const {
    auto it = dict.find(key);
    return it == dict.end() ? nullptr : &it->second;
}

bool PlistReader::parse(const std::string& xml, PlistValue& root, std::string& error) {
    // Local to this call: names and text are copied into strings, so the value tree does not
    // depend on it afterwards.
    tinyxml2::XMLDocument document;
    if (document.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        error = std::string("not well-formed XML: ") + (document.ErrorStr() ? document.ErrorStr() : "?");
        return false;
    }
    const tinyxml2::XMLElement* plist = document.RootElement();
    if (!plist || std::strcmp(plist->Name(), "plist") != 0) {
        error = "the root element is not <plist>";
        return false;
    }
    const tinyxml2::XMLElement* top = plist->FirstChildElement();
    if (!top) {
        error = "the plist is empty";
        return false;
    }
    // Clears what the caller passed in. Failures above leave the old value alone, while one in
    // readValue leaves a partly filled tree, so root is meaningful only after true.
    root = PlistValue();
    return readValue(top, root, 0, error);
}

bool PlistReader::parsePoint(const std::string& text, Vec2& point) {
    float n[2];
    // The output is written only after the full match, so a refused text leaves the caller's value
    // as it was.
    if (!readNumbers(text, n, 2, "{#,#}")) return false;
    point = Vec2(n[0], n[1]);
    return true;
}

bool PlistReader::parseSize(const std::string& text, Size& size) {
    float n[2];
    if (!readNumbers(text, n, 2, "{#,#}")) return false;
    size = Size(n[0], n[1]);
    return true;
}

bool PlistReader::parseRect(const std::string& text, Rect& rect) {
    float n[4];
    if (!readNumbers(text, n, 4, "{{#,#},{#,#}}")) return false;
    rect = Rect(n[0], n[1], n[2], n[3]);
    return true;
}

}  // namespace tp

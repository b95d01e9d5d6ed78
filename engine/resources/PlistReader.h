// PlistReader: Apple property lists in XML, as sprite packers write them.
//
// Reads dict, array, string, integer, real, true and false into a value tree,
// and the "{x,y}" and "{{x,y},{w,h}}" strings that sheets store geometry in.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace tp {

struct PlistValue {
    enum class Type { String, Integer, Real, Boolean, Dict, Array };
    Type type = Type::String;
    std::string text;  // string, integer and real as written
    bool boolean = false;
    std::map<std::string, PlistValue> dict;
    std::vector<PlistValue> array;

    // The entry `key` of a dict, or null.
    const PlistValue* find(const std::string& key) const;
    bool isDict() const { return type == Type::Dict; }
};

class PlistReader {
public:
    // The root value of the document; false with a reason when it is not a plist.
    static bool parse(const std::string& xml, PlistValue& root, std::string& error);

    // "{x,y}" (also sizes "{w,h}") and "{{x,y},{w,h}}"; false unless the whole text is one.
    static bool parsePoint(const std::string& text, Vec2& point);
    static bool parseSize(const std::string& text, Size& size);
    static bool parseRect(const std::string& text, Rect& rect);
};

}  // namespace tp

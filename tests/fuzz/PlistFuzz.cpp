// Sprite sheet .plist files: the property-list reader and the geometry
// strings ("{x,y}", "{{x,y},{w,h}}") that sheets keep in it.
#include "FuzzSupport.h"
#include "engine/resources/PlistReader.h"

namespace {

void walk(const tp::PlistValue& value, int depth) {
    if (depth > 64) return;
    if (value.type == tp::PlistValue::Type::String) {
        tp::Vec2 point;
        tp::Size size;
        tp::Rect rect;
        tp::PlistReader::parsePoint(value.text, point);
        tp::PlistReader::parseSize(value.text, size);
        tp::PlistReader::parseRect(value.text, rect);
    }
    for (const auto& [key, child] : value.dict) walk(child, depth + 1);
    for (const tp::PlistValue& child : value.array) walk(child, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::Drain drain;
    tp::PlistValue root;
    std::string error;
    if (tp::PlistReader::parse(fuzz::text(data, size), root, error)) walk(root, 0);
    return 0;
}

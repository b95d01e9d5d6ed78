// EventBatch. Sections: the depth scan that runs before any parsing, the
// element checks, validate().
#include "services/events/EventBatch.h"

#include <json/json.h>

#include <memory>

namespace {

// --- depth scan ----------------------------------------------------------------

// The deepest nesting of arrays and objects, counted on the raw bytes so a hostile
// body is refused before the parser could recurse into it. Brackets inside strings
// do not count.
int nestingDepth(const std::string& body, int limit) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < body.size(); ++i) {
        char c = body[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            if (deepest > limit) return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// --- element checks ---------------------------------------------------------------

std::string compact(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value);
}

bool hasControlCharacter(const std::string& text) {
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f) return true;
    }
    return false;
}

// An event is {"type": string, "value": object, "time": integer}; the reason says what is wrong.
std::string checkEvent(const Json::Value& element, Event& event) {
    if (!element.isObject()) return "is neither an event nor a batch";
    const Json::Value& type = element["type"];
    const Json::Value& value = element["value"];
    const Json::Value& time = element["time"];
    if (!type.isString() || type.asString().empty()) return "has no \"type\" string";
    std::string name = type.asString();
    if (name.size() > EventBatch::kMaxTypeBytes) return "has a \"type\" longer than 64 bytes";
    // A type is a name; a control character in it (a NUL above all) is damage, not data.
    if (hasControlCharacter(name)) return "has a control character in its \"type\"";
    if (!value.isObject()) return "has no \"value\" object";
    if (!time.isInt64()) return "has no integer \"time\"";
    std::string text = compact(value);
    if (!EventBatch::isUtf8(name) || !EventBatch::isUtf8(text)) return "holds text that is not UTF-8";
    event = Event{std::move(name), std::move(text), time.asInt64()};
    return {};
}

void readArray(const Json::Value& array, const std::string& where, EventBatch::Result& result, std::size_t& ordinal) {
    for (Json::ArrayIndex i = 0; i < array.size(); ++i) {
        const Json::Value& element = array[i];
        std::string at = where + "[" + std::to_string(i) + "]";
        if (element.isArray()) {
            readArray(element, at, result, ordinal);
            continue;
        }
        Event event;
        std::string reason = checkEvent(element, event);
        if (reason.empty()) {
            result.events.push_back(std::move(event));
        } else {
            result.refused.push_back({ordinal, at, at + " " + reason});
        }
        ++ordinal;
    }
}

EventBatch::Result refuse(std::string reason) {
    EventBatch::Result result;
    result.reason = std::move(reason);
    return result;
}

}  // namespace

// --- validate ---------------------------------------------------------------------

// Strict, as PostgreSQL checks it: no overlong forms, no surrogates, nothing past U+10FFFF.
bool EventBatch::isUtf8(const std::string& text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t i = 0;
    const std::size_t n = text.size();
    auto continuation = [&](std::size_t at) { return at < n && (bytes[at] & 0xc0) == 0x80; };
    while (i < n) {
        unsigned char c = bytes[i];
        if (c < 0x80) {
            ++i;
        } else if (c >= 0xc2 && c <= 0xdf) {
            if (!continuation(i + 1)) return false;
            i += 2;
        } else if (c >= 0xe0 && c <= 0xef) {
            if (!continuation(i + 1) || !continuation(i + 2)) return false;
            if ((c == 0xe0 && bytes[i + 1] < 0xa0) || (c == 0xed && bytes[i + 1] >= 0xa0)) return false;
            i += 3;
        } else if (c >= 0xf0 && c <= 0xf4) {
            if (!continuation(i + 1) || !continuation(i + 2) || !continuation(i + 3)) return false;
            if ((c == 0xf0 && bytes[i + 1] < 0x90) || (c == 0xf4 && bytes[i + 1] >= 0x90)) return false;
            i += 4;
        } else {
            return false;
        }
    }
    return true;
}

EventBatch::Result EventBatch::validate(const std::string& body) {
    if (body.size() > kMaxBodyBytes) return refuse("body is larger than " + std::to_string(kMaxBodyBytes) + " bytes");
    if (nestingDepth(body, kMaxDepth) > kMaxDepth) {
        return refuse("body is nested deeper than " + std::to_string(kMaxDepth) + " levels");
    }
    Json::CharReaderBuilder builder;
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    // The scan above already bounds the depth; this only keeps the parser from throwing.
    builder["stackLimit"] = kMaxDepth + 8;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    bool parsed = false;
    try {
        parsed = reader->parse(body.data(), body.data() + body.size(), &root, &errors);
    } catch (const std::exception& error) {
        errors = error.what();
    }
    if (!parsed) return refuse("body is not JSON: " + errors);
    if (!root.isArray()) return refuse("body is not a JSON array");

    Result result;
    std::size_t ordinal = 0;
    readArray(root, "body", result, ordinal);
    if (ordinal > kMaxEvents) return refuse("body holds more than " + std::to_string(kMaxEvents) + " events");
    result.ok = true;
    return result;
}

#include "services/events/EventBatch.h"

#include <json/json.h>

#include <memory>

namespace {

std::string compact(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

// An event is {"type": string, "value": object, "time": integer}; anything else is refused.
bool readEvent(const Json::Value& element, const std::string& where, Event& event, std::string& reason) {
    if (!element.isObject()) {
        reason = where + " is neither an event nor a batch";
        return false;
    }
    const Json::Value& type = element["type"];
    const Json::Value& value = element["value"];
    const Json::Value& time = element["time"];
    if (!type.isString() || type.asString().empty()) {
        reason = where + " has no \"type\" string";
        return false;
    }
    if (!value.isObject()) {
        reason = where + " has no \"value\" object";
        return false;
    }
    if (!time.isInt64()) {
        reason = where + " has no integer \"time\"";
        return false;
    }
    event = Event{type.asString(), compact(value), time.asInt64()};
    return true;
}

bool readArray(const Json::Value& array, const std::string& where, std::vector<Event>& events, std::string& reason) {
    for (Json::ArrayIndex i = 0; i < array.size(); ++i) {
        const Json::Value& element = array[i];
        std::string at = where + "[" + std::to_string(i) + "]";
        if (element.isArray()) {
            if (!readArray(element, at, events, reason)) return false;
            continue;
        }
        Event event;
        if (!readEvent(element, at, event, reason)) return false;
        events.push_back(std::move(event));
    }
    return true;
}

}  // namespace

bool EventBatch::parse(const std::string& body, std::vector<Event>& events, std::string& reason) {
    Json::CharReaderBuilder builder;
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    if (!reader->parse(body.data(), body.data() + body.size(), &root, &errors)) {
        reason = "body is not JSON: " + errors;
        return false;
    }
    if (!root.isArray()) {
        reason = "body is not a JSON array";
        return false;
    }
    events.clear();
    return readArray(root, "body", events, reason);
}

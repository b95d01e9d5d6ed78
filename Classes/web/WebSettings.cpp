#include "Classes/web/WebSettings.h"

#include <json/json.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"

namespace {

void readFile(const std::string& path, WebSettings& settings) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        tp::logError("web settings: cannot read %s; no events service is set", path.c_str());
        return;
    }
    std::stringstream text;
    text << file.rdbuf();
    std::string body = text.str();
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    if (!reader->parse(body.data(), body.data() + body.size(), &root, &errors) || !root.isObject()) {
        tp::logError("web settings: %s is not a JSON object: %s", path.c_str(), errors.c_str());
        return;
    }
    settings.eventsUrl = root.get("eventsUrl", settings.eventsUrl).asString();
    if (root["eventsInterval"].isNumeric()) settings.eventsInterval = root["eventsInterval"].asDouble();
    settings.adUnitId = root.get("adUnitId", settings.adUnitId).asString();
    settings.adUnitId2 = root.get("adUnitId2", settings.adUnitId2).asString();
}

void readEnvironment(WebSettings& settings) {
    if (const char* url = std::getenv("TUMBLEPLUM_EVENTS_URL")) settings.eventsUrl = url;
    if (const char* interval = std::getenv("TUMBLEPLUM_EVENTS_INTERVAL")) {
        char* end = nullptr;
        double seconds = std::strtod(interval, &end);
        if (end != interval && *end == '\0' && seconds > 0) {
            settings.eventsInterval = seconds;
        } else {
            tp::logError("web settings: TUMBLEPLUM_EVENTS_INTERVAL=\"%s\" is not a positive number of seconds", interval);
        }
    }
}

}  // namespace

WebSettings WebSettings::load(const std::string& path) {
    WebSettings settings;
    readFile(path, settings);
    readEnvironment(settings);
    // A trailing slash would make "%s/events" ask for "//events".
    while (!settings.eventsUrl.empty() && settings.eventsUrl.back() == '/') settings.eventsUrl.pop_back();
    return settings;
}

const WebSettings& WebSettings::shared() {
    static const WebSettings settings = load(tp::FileUtils::getInstance()->fullPathForFilename(kFile));
    return settings;
}

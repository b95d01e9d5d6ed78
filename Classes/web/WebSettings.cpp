/*
 * Builds the settings in layers: the member defaults, then the JSON file, then the environment,
 * each replacing only the values it supplies. load() hands the file's text to parse(), applies the
 * environment and trims the URL last; shared() does this once and keeps the result. Both sources
 * of the interval go through boundedInterval(), so the same limits hold for each.
 */
#include "Classes/web/WebSettings.h"

#include <json/json.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "Classes/web/JsonText.h"
#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"

namespace {

// A string property, or its default with one log line when the file holds another type.
void readString(const Json::Value& root, const char* key, const std::string& name, std::string& into) {
    if (!root.isMember(key)) return;
    const Json::Value& value = root[key];
    if (value.isString()) {
        into = value.asString();
        return;
    }
    // Leaving the target alone is the fallback: parse() starts from a fresh object, so it still
    // holds the default.
    tp::logError("web settings: %s: \"%s\" is not a string; using \"%s\"", name.c_str(), key, into.c_str());
}

// NaN and infinities fail both comparisons' spirit, so they are caught before clamping.
double boundedInterval(double seconds, const std::string& source) {
    if (!std::isfinite(seconds) || seconds <= 0) {
        tp::logError("web settings: %s: \"eventsInterval\" %g is not a positive number of seconds; using %g",
                     source.c_str(), seconds, WebSettings::kDefaultInterval);
        return WebSettings::kDefaultInterval;
    }
    // A positive value out of range moves to the nearer limit, not to the default: 0.01 becomes
    // 0.05 and 100000 becomes 86400.
    if (seconds < WebSettings::kMinInterval || seconds > WebSettings::kMaxInterval) {
        double kept = seconds < WebSettings::kMinInterval ? WebSettings::kMinInterval : WebSettings::kMaxInterval;
        tp::logError("web settings: %s: \"eventsInterval\" %g is outside %g..%g seconds; using %g", source.c_str(),
                     seconds, WebSettings::kMinInterval, WebSettings::kMaxInterval, kept);
        return kept;
    }
    return seconds;
}

void readEnvironment(WebSettings& settings) {
    // A variable set to an empty string still counts: it clears the file's URL, so nothing is
    // sent.
    if (const char* url = std::getenv("TUMBLEPLUM_EVENTS_URL")) settings.eventsUrl = url;
    if (const char* interval = std::getenv("TUMBLEPLUM_EVENTS_INTERVAL")) {
        char* end = nullptr;
        double seconds = std::strtod(interval, &end);
        // The whole text must be a number: "30s" stops at the s and "" consumes nothing, so both
        // keep the interval set so far.
        if (end != interval && *end == '\0') {
            settings.eventsInterval = boundedInterval(seconds, "TUMBLEPLUM_EVENTS_INTERVAL");
        } else {
            tp::logError("web settings: TUMBLEPLUM_EVENTS_INTERVAL=\"%s\" is not a positive number of seconds", interval);
        }
    }
}

}  // namespace

WebSettings WebSettings::parse(const std::string& text, const std::string& name) {
    WebSettings settings;
    Json::Value root;
    std::string errors;
    // The object check also guards the isMember() calls below, which jsoncpp does not accept on an
    // array or a number.
    if (!JsonText::read(text, root, errors) || !root.isObject()) {
        tp::logError("web settings: %s is not a JSON object: %s", name.c_str(), errors.c_str());
        return settings;
    }
    readString(root, "eventsUrl", name, settings.eventsUrl);
    readString(root, "adUnitId", name, settings.adUnitId);
    readString(root, "adUnitId2", name, settings.adUnitId2);
    if (root.isMember("eventsInterval")) {
        const Json::Value& interval = root["eventsInterval"];
        if (interval.isNumeric()) {
            settings.eventsInterval = boundedInterval(interval.asDouble(), name);
        } else {
            tp::logError("web settings: %s: \"eventsInterval\" is not a number; using %g", name.c_str(),
                         kDefaultInterval);
        }
    }
    return settings;
}

WebSettings WebSettings::load(const std::string& path) {
    WebSettings settings;
    std::ifstream file(path, std::ios::binary);
    if (file) {
        std::stringstream text;
        text << file.rdbuf();
        settings = parse(text.str(), path);
    } else {
        tp::logError("web settings: cannot read %s; no events service is set", path.c_str());
    }
    // Runs even when the file could not be read, and before the trimming, so a URL from the
    // environment loses its trailing slashes too.
    readEnvironment(settings);
    // A trailing slash would make "%s/events" ask for "//events".
    while (!settings.eventsUrl.empty() && settings.eventsUrl.back() == '/') settings.eventsUrl.pop_back();
    return settings;
}

const WebSettings& WebSettings::shared() {
    // The static is initialised once even when two threads arrive together; later changes to the
    // file or environment go unseen.
    static const WebSettings settings = load(tp::FileUtils::getInstance()->fullPathForFilename(kFile));
    return settings;
}

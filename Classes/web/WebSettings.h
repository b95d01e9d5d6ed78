// WebSettings: where the event batches go and how often, and the two ad unit ids.
//
// Read from "settings/web.json" under the resource folder; the environment
// overrides the file (TUMBLEPLUM_EVENTS_URL, TUMBLEPLUM_EVENTS_INTERVAL in
// seconds), so tests and local runs can point the game at their own service.
// An empty events URL means no service: nothing is sent and events stay queued.
#pragma once

#include <string>

class WebSettings {
public:
    static constexpr const char* kFile = "settings/web.json";

    // Loaded once, on first use.
    static const WebSettings& shared();
    // The file at path (missing or broken: defaults, logged), then the environment.
    static WebSettings load(const std::string& path);

    std::string eventsUrl;
    // Seconds between two passes of the sender thread.
    double eventsInterval = 30;
    std::string adUnitId;
    std::string adUnitId2;
};

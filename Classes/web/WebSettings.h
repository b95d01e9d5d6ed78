// WebSettings: where the event batches go and how often, and the two ad unit ids.
//
// Read from "settings/web.json" under the resource folder; the environment
// overrides the file (TUMBLEPLUM_EVENTS_URL, TUMBLEPLUM_EVENTS_INTERVAL in
// seconds), so tests and local runs can point the game at their own service.
// An empty events URL means no service: nothing is sent and events stay queued.
// A value of the wrong type is logged and its default kept; the interval is
// kept within kMinInterval..kMaxInterval, so a bad file never spins the sender.
#pragma once

#include <string>

class WebSettings {
public:
    static constexpr const char* kFile = "settings/web.json";
    // Seconds; below the minimum the sender would busy-loop, above the maximum it would never send.
    static constexpr double kDefaultInterval = 30;
    static constexpr double kMinInterval = 0.05;
    static constexpr double kMaxInterval = 86400;

    // Loaded once, on first use.
    static const WebSettings& shared();
    // The file at path (missing or broken: defaults, logged), then the environment.
    static WebSettings load(const std::string& path);
    // The text of a settings file; `name` only labels the log lines. Never throws.
    static WebSettings parse(const std::string& text, const std::string& name = kFile);

    std::string eventsUrl;
    // Seconds between two passes of the sender thread.
    double eventsInterval = kDefaultInterval;
    std::string adUnitId;
    std::string adUnitId2;
};

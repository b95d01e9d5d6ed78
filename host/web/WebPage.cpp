#include "host/web/WebPage.h"

#include <emscripten/emscripten.h>
#include <json/json.h>

#include <sstream>
#include <string>

#include "Classes/shell/StateReport.h"
#include "engine/director/Director.h"
#include "host/common/HostLoop.h"
#include "host/web/WebHost.h"
#include "host/web/WebStorage.h"

extern "C" {

EMSCRIPTEN_KEEPALIVE long tp_frames() {
    HostLoop* loop = WebHost::loop();
    return loop ? loop->frames() : 0;
}

// Seconds of game time so far (the Director's), to hold against the page's clock.
EMSCRIPTEN_KEEPALIVE double tp_elapsed() { return tp::Director::getInstance()->getElapsedTime(); }

// The headless driver"s `state` line, the same JSON; "" before the game started.
EMSCRIPTEN_KEEPALIVE const char* tp_state() {
    static std::string text;
    if (!WebHost::loop()) return "";
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    text = Json::writeString(builder, StateReport::describe());
    return text.c_str();
}

// The frame-time lines --bench prints at exit, so far (with ?bench); "" otherwise.
EMSCRIPTEN_KEEPALIVE const char* tp_frame_times() {
    static std::string text;
    HostLoop* loop = WebHost::loop();
    std::ostringstream out;
    if (loop) loop->times().print(out);
    text = out.str();
    return text.c_str();
}

// Frame times from now on, the earlier ones dropped (a scene's own figures).
EMSCRIPTEN_KEEPALIVE void tp_measure() {
    if (HostLoop* loop = WebHost::loop()) loop->measure();
}

EMSCRIPTEN_KEEPALIVE void tp_back() { WebHost::backGesture(); }

EMSCRIPTEN_KEEPALIVE int tp_persistent() { return WebStorage::persistent() ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE long tp_syncs() { return WebStorage::syncsDone(); }

// A design point (640 × 1136, y up) in canvas pixels; axis 0 answers x, 1 answers y.
EMSCRIPTEN_KEEPALIVE float tp_design_to_pixel(float x, float y, int axis) {
    const tp::Vec2 pixel = tp::Director::getInstance()->designToPixel(tp::Vec2(x, y));
    return axis == 0 ? pixel.x : pixel.y;
}
}

EM_JS(void, tp_page_install, (), {
    var api = window.tumbleplum || {};
    api.firstFrameMs = api.firstFrameMs || null;
    Object.defineProperty(api, "frames", {get: function() { return _tp_frames(); }, configurable: true});
    Object.defineProperty(api, "elapsed", {get: function() { return _tp_elapsed(); }, configurable: true});
    Object.defineProperty(api, "ready", {get: function() { return _tp_frames() > 0; }, configurable: true});
    Object.defineProperty(api, "persistent", {get: function() { return !!_tp_persistent(); }, configurable: true});
    Object.defineProperty(api, "syncs", {get: function() { return _tp_syncs(); }, configurable: true});
    api.state = function() { return UTF8ToString(_tp_state()); };
    api.frameTimes = function() { return UTF8ToString(_tp_frame_times()); };
    api.measureFrames = function() { _tp_measure(); };
    // A design point as the page"s client coordinates (CSS pixels from the viewport"s corner).
    api.toClient = function(x, y) {
        var canvas = Module.canvas;
        var box = canvas.getBoundingClientRect();
        return {
            x: box.left + _tp_design_to_pixel(x, y, 0) * box.width / canvas.width,
            y: box.top + _tp_design_to_pixel(x, y, 1) * box.height / canvas.height
        };
    };
    window.tumbleplum = api;

    // The browser"s back gesture is the phone"s back key: one history entry
    // of our own, taken back each time the player goes back.
    history.pushState({tumbleplum: true}, "");
    window.addEventListener("popstate", function() {
        history.pushState({tumbleplum: true}, "");
        _tp_back();
    });

    // Browsers start audio only from a player"s gesture.
    var unlock = function() {
        var sdl = Module.SDL2;
        if (sdl && sdl.audioContext && sdl.audioContext.state !== "running") sdl.audioContext.resume();
    };
    ["pointerdown", "touchend", "keydown"].forEach(function(name) {
        window.addEventListener(name, unlock, {capture: true});
    });
});

EM_JS(void, tp_page_canvas_size, (int* width, int* height), {
    var box = Module.canvas.getBoundingClientRect();
    if (box.width > 0 && box.height > 0) {
        HEAP32[width >> 2] = Math.round(box.width);
        HEAP32[height >> 2] = Math.round(box.height);
    }
});

EM_JS(void, tp_page_first_frame, (), {
    window.tumbleplum.firstFrameMs = performance.now();
    if (Module.onFirstFrame) Module.onFirstFrame();
});

EM_JS(void, tp_page_fail, (const char* message), {
    if (Module.onFailure) Module.onFailure(UTF8ToString(message));
});

EM_JS(int, tp_page_flag, (const char* name), {
    return new URLSearchParams(location.search).has(UTF8ToString(name)) ? 1 : 0;
});

void WebPage::install() { tp_page_install(); }

void WebPage::canvasSize(int& width, int& height) { tp_page_canvas_size(&width, &height); }

void WebPage::firstFrame() { tp_page_first_frame(); }

void WebPage::fail(const char* message) { tp_page_fail(message); }

bool WebPage::verbose() { return tp_page_flag("verbose") != 0; }

bool WebPage::bench() { return tp_page_flag("bench") != 0; }

#include "host/web/WebHost.h"

#include <SDL.h>
#include <emscripten/emscripten.h>

#include <algorithm>
#include <iostream>
#include <memory>

#include "Classes/shell/AppDelegate.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/SdlRenderer.h"
#include "engine/resources/DecodeJobs.h"
#include "engine/storage/KeyValueStore.h"
#include "host/common/HostLoop.h"
#include "host/common/HostSetup.h"
#include "host/common/MultiTouch.h"
#include "host/common/WindowEvents.h"
#include "host/common/WindowPoints.h"
#include "host/web/WebPage.h"
#include "host/web/WebStorage.h"

namespace {

// The mouse's pointer; fingers are SDL's finger ids, which are never negative.
constexpr long kMousePointer = -1;
// Milliseconds of a frame's spare time given to decoding that waits (the page has no decode threads).
constexpr double kDecodeBudgetMs = 4;

class Page {
public:
    void frame();
    HostLoop* loop() { return loop_.get(); }
    void backGesture() { ++backPresses_; }

private:
    bool start();
    void handle(const SDL_Event& event);
    void finger(MultiTouch::Phase phase, long pointer, float x, float y);
    void mouse(MultiTouch::Phase phase, int x, int y);
    void resized();

    SDL_Window* window_ = nullptr;
    std::unique_ptr<tp::SdlRenderer> renderer_;
    std::unique_ptr<HostLoop> loop_;
    MultiTouch touches_;
    bool failed_ = false;
    double lastMs_ = 0;
    int backPresses_ = 0;
};

Page& page() {
    // Lives for the page: the browser keeps calling frame().
    static Page* the = new Page;
    return *the;
}

bool Page::start() {
    Options options;
    options.dataDir = WebStorage::kFolder;
    if (!HostSetup::prepare(options)) return false;
    HostSetup::reportSound();
    // Every flush of the player record goes on to IndexedDB.
    tp::KeyValueStore::shared().setFlushListener([] { WebStorage::sync(); });
    // A finger is a finger, not also a mouse: the page reports both otherwise.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        tp::logError("cannot open the canvas: %s", SDL_GetError());
        return false;
    }
    // The page sizes the canvas (a portrait column, see index.html); the window follows it.
    int width = 640, height = 1136;
    WebPage::canvasSize(width, height);
    window_ = SDL_CreateWindow("Tumbleplum", 0, 0, width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        tp::logError("cannot open the canvas: %s", SDL_GetError());
        return false;
    }
    renderer_ = tp::SdlRenderer::createForWindow(window_);
    if (!renderer_) return false;
    // A renderer made without vsync sets swap interval 0, which SDL's browser backend turns into
    // a setTimeout(0) main loop: frames nobody sees, a starved compositor and touches answered late.
    // The game's frames go back to the page's own (requestAnimationFrame).
    emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
    AppDelegate::surfaceCreated(renderer_->outputWidth(), renderer_->outputHeight());
    // What start-up handed to the decoders (the effects, the rest of the sheets) is done before the first frame.
    tp::DecodeJobs::getInstance()->runQueued();
    loop_ = std::make_unique<HostLoop>(renderer_.get());
    if (WebPage::bench()) loop_->measure();
    return true;
}

void Page::frame() {
    if (failed_ || !WebStorage::ready()) return;
    if (!loop_ && !start()) {
        failed_ = true;
        WebPage::fail("The game could not start in this browser.");
        return;
    }
    for (SDL_Event event; SDL_PollEvent(&event);) handle(event);
    for (; backPresses_ > 0; --backPresses_) loop_->backKey();
    const double now = emscripten_get_now();
    // The first frame and a page that was hidden for a while advance one capped step.
    const float dt = lastMs_ == 0 ? 1.0f / 60 : static_cast<float>(std::min(0.1, (now - lastMs_) / 1000));
    lastMs_ = now;
    const long before = loop_->frames();
    loop_->frame(dt);
    if (before == 0 && loop_->frames() == 1) WebPage::firstFrame();
    // Decoding posted later (a level's pictures, prepared on the map) runs after frames, a little each.
    tp::DecodeJobs* jobs = tp::DecodeJobs::getInstance();
    const double until = emscripten_get_now() + kDecodeBudgetMs;
    while (jobs->runOne() && emscripten_get_now() < until) {
    }
}

void Page::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        finger(event.type == SDL_FINGERDOWN   ? MultiTouch::Phase::Down
               : event.type == SDL_FINGERUP ? MultiTouch::Phase::Up
                                            : MultiTouch::Phase::Move,
               static_cast<long>(event.tfinger.fingerId), event.tfinger.x, event.tfinger.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
            mouse(event.type == SDL_MOUSEBUTTONDOWN ? MultiTouch::Phase::Down : MultiTouch::Phase::Up, event.button.x,
                  event.button.y);
        break;
    case SDL_MOUSEMOTION:
        // Only a drag is a finger; a mouse that hovers touches nothing.
        if (event.motion.which != SDL_TOUCH_MOUSEID && (event.motion.state & SDL_BUTTON_LMASK))
            mouse(MultiTouch::Phase::Move, event.motion.x, event.motion.y);
        break;
    case SDL_KEYDOWN:
        if (WindowEvents::isBackKey(event.key)) loop_->backKey();
        break;
    case SDL_WINDOWEVENT:
        if (WindowEvents::apply(event.window, *loop_, [this] { resized(); }) == WindowEvents::Change::Hidden) {
            touches_.cancelAll();
            // Kept values (if any) reach the file; the page itself copies the folder when it hides.
            tp::KeyValueStore::shared().flush();
        }
        break;
    default:
        break;
    }
}

void Page::finger(MultiTouch::Phase phase, long pointer, float x, float y) {
    if (loop_->isBackground()) return;
    const tp::Vec2 pixel(x * renderer_->outputWidth(), y * renderer_->outputHeight());
    touches_.touch(phase, pointer, tp::Director::getInstance()->pixelToDesign(pixel));
}

void Page::mouse(MultiTouch::Phase phase, int x, int y) {
    if (loop_->isBackground()) return;
    // Mouse positions are in CSS pixels; the canvas may hold more.
    touches_.touch(phase, kMousePointer,
                   WindowPoints::toDesign(window_, *renderer_, static_cast<float>(x), static_cast<float>(y)));
}

void Page::resized() { WindowPoints::followDrawable(*renderer_); }

void frameCallback() { page().frame(); }

}  // namespace

int WebHost::run() {
    // The browser's console shows what fails, as a player's log would.
    tp::setLogSink([](tp::LogLevel level, const std::string& line) {
        if (level == tp::LogLevel::Error || WebPage::verbose()) std::cerr << line << std::endl;
    });
    WebPage::install();
    WebStorage::mount();
    // 0: the browser's own frame rate (requestAnimationFrame); main returns and the page goes on.
    emscripten_set_main_loop(frameCallback, 0, 0);
    return 0;
}

HostLoop* WebHost::loop() { return page().loop(); }

void WebHost::backGesture() { page().backGesture(); }

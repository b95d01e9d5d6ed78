#include "host/desktop/DesktopHost.h"

#include <SDL.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <memory>

#include "Classes/shell/AppDelegate.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/SdlRenderer.h"
#include "host/common/HostLoop.h"
#include "host/common/HostSetup.h"
#include "host/common/WindowEvents.h"
#include "host/common/WindowPoints.h"
#include "host/desktop/WindowSize.h"
#include "host/headless/ScriptDriver.h"

namespace {

class Window {
public:
    explicit Window(const Options& options) : options_(options) {}
    ~Window();
    bool open();
    HostLoop& loop() { return *loop_; }
    // The player plays until they close the window (or --frames run out).
    void play();
    // The driver's commands play in the window; returns the driver's exit code.
    int playScript(std::istream& in);

private:
    // Hands the waiting events to the game; false once the player closed the window.
    bool pumpEvents();
    void handle(const SDL_Event& event);
    void touch(SingleFinger::Phase phase, int x, int y);
    void resized();
    // Sleeps what is left of a 1/60 s frame that began at `start`.
    void keepTime(Uint64 start) const;
    // One frame of a script: waits out the background, pumps, runs, keeps time.
    bool scriptFrame();

    const Options& options_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<tp::SdlRenderer> renderer_;
    std::unique_ptr<HostLoop> loop_;
    // A script plays: the mouse is the player's no more.
    bool scripted_ = false;
    bool quit_ = false;
};

Window::~Window() {
    loop_.reset();
    renderer_.reset();
    if (window_) SDL_DestroyWindow(window_);
}

bool Window::open() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        tp::logError("cannot open a window: %s", SDL_GetError());
        return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    WindowSize size{options_.width, options_.height};
    if (size.width <= 0) {
        SDL_Rect usable{0, 0, 0, 0};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 0, 0};
        size = WindowSize::fit(usable.w, usable.h);
    }
    window_ = SDL_CreateWindow("Tumbleplum", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width, size.height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        tp::logError("cannot open a window: %s", SDL_GetError());
        return false;
    }
    tp::log("window: %d × %d points", size.width, size.height);
    renderer_ = tp::SdlRenderer::createForWindow(window_);
    if (!renderer_) return false;
    // Start-up counts the launch in the player store first thing.
    HostSetup::storeReady();
    AppDelegate::surfaceCreated(renderer_->outputWidth(), renderer_->outputHeight());
    loop_ = std::make_unique<HostLoop>(renderer_.get());
    return true;
}

void Window::play() {
    tp::Director* director = tp::Director::getInstance();
    Uint64 last = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    while (pumpEvents() && !director->isEnded() && (options_.frames == 0 || loop_->frames() < options_.frames)) {
        const Uint64 now = SDL_GetPerformanceCounter();
        // A long stall (a dragged window, a debugger) advances the game one capped step.
        const float dt = static_cast<float>(std::min(0.1, (now - last) / frequency));
        last = now;
        if (loop_->isBackground()) {
            SDL_Delay(50);
            continue;
        }
        loop_->frame(dt);
        keepTime(now);
    }
}

int Window::playScript(std::istream& in) {
    scripted_ = true;
    ScriptDriver driver(*loop_, std::cout, std::cerr);
    driver.setFrameStep([this] { return scriptFrame(); });
    return driver.run(in);
}

bool Window::scriptFrame() {
    // A frame in the background would not count, and the replay would slip.
    while (pumpEvents() && loop_->isBackground()) SDL_Delay(50);
    if (quit_) return false;
    const Uint64 start = SDL_GetPerformanceCounter();
    loop_->frame(ScriptDriver::kFrame);
    if (!options_.fast) keepTime(start);
    return true;
}

void Window::keepTime(Uint64 start) const {
    // Present waits for the display when vsync is on; this keeps 60 Hz without it.
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const double spent = (SDL_GetPerformanceCounter() - start) / frequency;
    const double interval = tp::Director::getInstance()->getAnimationInterval();
    if (spent < interval) SDL_Delay(static_cast<Uint32>((interval - spent) * 1000));
}

bool Window::pumpEvents() {
    for (SDL_Event event; SDL_PollEvent(&event);) handle(event);
    return !quit_;
}

void Window::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        quit_ = true;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT)
            touch(event.type == SDL_MOUSEBUTTONDOWN ? SingleFinger::Phase::Down : SingleFinger::Phase::Up,
                  event.button.x, event.button.y);
        break;
    case SDL_MOUSEMOTION:
        // Only a drag is a finger; a mouse that hovers touches nothing.
        if (event.motion.state & SDL_BUTTON_LMASK) touch(SingleFinger::Phase::Move, event.motion.x, event.motion.y);
        break;
    case SDL_KEYDOWN:
        if (!scripted_ && WindowEvents::isBackKey(event.key)) loop_->backKey();
        break;
    case SDL_WINDOWEVENT:
        WindowEvents::apply(event.window, *loop_, [this] { resized(); });
        break;
    default:
        break;
    }
}

void Window::touch(SingleFinger::Phase phase, int x, int y) {
    if (scripted_) return;
    loop_->touch(phase, WindowPoints::toDesign(window_, *renderer_, static_cast<float>(x), static_cast<float>(y)));
}

void Window::resized() { WindowPoints::followDrawable(*renderer_); }

}  // namespace

int DesktopHost::run(const Options& options) {
    std::ifstream script;
    if (!HostSetup::openScript(options, script)) return 2;
    // A player reads the log only when something fails; --verbose shows the rest.
    if (!options.verbose) {
        tp::setLogSink([](tp::LogLevel level, const std::string& line) {
            if (level == tp::LogLevel::Error) std::cerr << line << std::endl;
        });
    }
    if (!HostSetup::prepare(options, HostSetup::StoreOpening::BesideTheWindow)) return 1;
    int code = 1;
    {
        Window window(options);
        if (window.open()) {
            HostSetup::configure(window.loop(), options);
            if (options.script.empty()) {
                window.play();
                code = 0;
            } else {
                code = window.playScript(script);
            }
            HostSetup::finish(window.loop(), options);
        }
    }
    HostSetup::shutdown();
    return code;
}

#include "host/desktop/DesktopHost.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "Classes/shell/AppDelegate.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/KeyDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Application.h"
#include "engine/render/SdlRenderer.h"
#include "host/desktop/HostSetup.h"

namespace {

constexpr int kMouseFinger = 0;

class Window {
public:
    explicit Window(const Options& options) : options_(options) {}
    int run();

private:
    bool open();
    void handle(const SDL_Event& event);
    void touch(Uint32 type, int x, int y);
    void setBackground(bool background);
    void resized();

    const Options& options_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<tp::SdlRenderer> renderer_;
    bool fingerDown_ = false;
    bool background_ = false;
    bool quit_ = false;
};

bool Window::open() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        tp::logError("cannot open a window: %s", SDL_GetError());
        return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    window_ = SDL_CreateWindow("Tumbleplum", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                               options_.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        tp::logError("cannot open a window: %s", SDL_GetError());
        return false;
    }
    renderer_ = tp::SdlRenderer::createForWindow(window_);
    return renderer_ != nullptr;
}

int Window::run() {
    if (!open()) return 1;
    AppDelegate::surfaceCreated(renderer_->outputWidth(), renderer_->outputHeight());
    tp::Director* director = tp::Director::getInstance();
    Uint64 last = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    long frame = 0;
    while (!quit_ && !director->isEnded() && (options_.frames == 0 || frame < options_.frames)) {
        for (SDL_Event event; SDL_PollEvent(&event);) handle(event);
        const Uint64 now = SDL_GetPerformanceCounter();
        // A long stall (a dragged window, a debugger) advances the game one capped step.
        const float dt = static_cast<float>(std::min(0.1, (now - last) / frequency));
        last = now;
        if (background_) {
            SDL_Delay(50);
            continue;
        }
        director->mainLoop(dt);
        director->drawScene(*renderer_);
        ++frame;
        // Present waits for the display when vsync is on; this keeps 60 Hz without it.
        const double spent = (SDL_GetPerformanceCounter() - now) / frequency;
        const double interval = director->getAnimationInterval();
        if (spent < interval) SDL_Delay(static_cast<Uint32>((interval - spent) * 1000));
    }
    renderer_.reset();
    SDL_DestroyWindow(window_);
    return 0;
}

void Window::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        quit_ = true;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT) touch(event.type, event.button.x, event.button.y);
        break;
    case SDL_MOUSEMOTION:
        if (fingerDown_) touch(event.type, event.motion.x, event.motion.y);
        break;
    case SDL_KEYDOWN:
        if (!event.key.repeat && (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_BACKSPACE ||
                                  event.key.keysym.sym == SDLK_AC_BACK))
            tp::Director::getInstance()->getKeyDispatcher()->backClicked();
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            setBackground(true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            setBackground(false);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            resized();
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
}

void Window::touch(Uint32 type, int x, int y) {
    tp::Director* director = tp::Director::getInstance();
    // Window coordinates are in screen points; the drawable may have more pixels.
    int windowW = 1, windowH = 1;
    SDL_GetWindowSize(window_, &windowW, &windowH);
    const float px = static_cast<float>(x) * renderer_->outputWidth() / std::max(1, windowW);
    const float py = static_cast<float>(y) * renderer_->outputHeight() / std::max(1, windowH);
    const std::vector<int> ids{kMouseFinger};
    const std::vector<tp::Vec2> points{director->pixelToDesign(tp::Vec2(px, py))};
    tp::TouchDispatcher* touches = director->getTouchDispatcher();
    if (type == SDL_MOUSEBUTTONDOWN) {
        if (!director->areTouchesEnabled()) return;
        fingerDown_ = true;
        touches->touchesBegan(ids, points);
    } else if (type == SDL_MOUSEMOTION) {
        touches->touchesMoved(ids, points);
    } else if (fingerDown_) {
        fingerDown_ = false;
        touches->touchesEnded(ids, points);
    }
}

void Window::setBackground(bool background) {
    if (background == background_) return;
    background_ = background;
    tp::Application* app = tp::Application::getInstance();
    if (!app) return;
    if (background) {
        tp::Director::getInstance()->getTouchDispatcher()->cancelAllTouches();
        fingerDown_ = false;
        app->applicationDidEnterBackground();
    } else {
        app->applicationWillEnterForeground();
    }
}

void Window::resized() {
    // The design area keeps covering the window: only the scale changes.
    tp::Director::getInstance()->setFrameSize(
        tp::Size(static_cast<float>(renderer_->outputWidth()), static_cast<float>(renderer_->outputHeight())));
}

}  // namespace

int DesktopHost::run(const Options& options) {
    if (!HostSetup::prepare(options)) return 1;
    Window window(options);
    const int code = window.run();
    HostSetup::shutdown();
    return code;
}

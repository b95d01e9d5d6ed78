// What the window benchmarks share: a 640 x 1136 window with the engine's
// renderer, sprites that wander the way SDL's testsprite2 moves its own, frame
// times with their mean and percentiles, and testsprite2 itself as the peer,
// run in the same X server so a figure can be given as a ratio of the two.
#pragma once

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdio.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/render/DrawList.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Node.h"

namespace benchwindow {

constexpr int kWidth = 640, kHeight = 1136;
constexpr int kSprites = 300;
// Enough frames for a p99 that is not one unlucky frame.
constexpr int kFrames = 3000;
constexpr const char* kTestsprite = "/usr/libexec/installed-tests/SDL2/testsprite2";  // Debian's libsdl2-tests

// testsprite2's frame time in milliseconds as the engine scenes are compared with it:
// with its own 32 x 32 icon (run just before and just after each scene, since the
// machine's load drifts over a minute), and with a piece picture (70 x 76) once.
struct Peer {
    double before = 0, after = 0;
    double ms() const { return before > 0 && after > 0 ? (before + after) / 2 : std::max(before, after); }
};
inline double& peerWithAPieceFrameMs() {
    static double ms = 0;
    return ms;
}

struct Window {
    SDL_Window* window = nullptr;
    std::unique_ptr<tp::SdlRenderer> renderer;

    // False (the benchmark skipped) without a display or a renderer.
    bool open(benchmark::State& state) {
        if (!std::getenv("DISPLAY")) {
            state.SkipWithError("no display: run under xvfb-run");
            return false;
        }
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        window = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, 0);
        renderer = window ? tp::SdlRenderer::createForWindow(window) : nullptr;
        if (!renderer) {
            state.SkipWithError("no window renderer");
            return false;
        }
        tp::Director::getInstance()->setFrameSize(tp::Size(kWidth, kHeight));
        return true;
    }
    ~Window() {
        renderer.reset();
        if (window) SDL_DestroyWindow(window);
    }
};

// Nodes moving one point a frame at most along x and y, bouncing off the window's
// edges, from seeded random places: testsprite2's scene, in design points. By fractions
// of a point, or as testsprite2 moves its own, by whole points (-1, 0 or 1) from corners
// on whole points.
class Wanderers {
public:
    explicit Wanderers(bool wholePoints = false) : wholePoints_(wholePoints) {}
    void add(tp::Node* node) {
        std::uniform_real_distribution<float> x(0, kWidth), y(0, kHeight), speed(-1, 1);
        tp::Vec2 at(x(random_), y(random_)), velocity(speed(random_), speed(random_));
        if (wholePoints_) {
            // The corner, not the anchored centre, on a whole point.
            const tp::Size size = node->getContentSize();
            const tp::Vec2 half(size.width / 2, size.height / 2);
            at = tp::Vec2(std::floor(at.x - half.x) + half.x, std::floor(at.y - half.y) + half.y);
            velocity = tp::Vec2(std::round(velocity.x * 1.49f), std::round(velocity.y * 1.49f));
            if (velocity.x == 0 && velocity.y == 0) velocity.x = 1;
        }
        node->setPosition(at);
        nodes_.push_back(Mover{node, velocity});
    }
    void step() {
        for (Mover& m : nodes_) {
            tp::Vec2 p = m.node->getPosition() + m.velocity;
            if (p.x < 0 || p.x > kWidth) m.velocity.x = -m.velocity.x;
            if (p.y < 0 || p.y > kHeight) m.velocity.y = -m.velocity.y;
            m.node->setPosition(m.node->getPosition() + m.velocity);
        }
    }

private:
    struct Mover {
        tp::Node* node;
        tp::Vec2 velocity;
    };
    bool wholePoints_;
    std::vector<Mover> nodes_;
    std::mt19937 random_{1136};
};

inline double testsprite2FrameMs(int seconds, const std::string& icon = "");

// Each scene's peer runs this long before it and after it: two 5 s readings, one kept.
constexpr int kPeerSeconds = 11;

// A scene's mean and p99 against testsprite2's mean frame time around it.
inline void reportAgainst(benchmark::State& state, const Peer& peer, double mean, double p99) {
    if (peer.ms() <= 0) return;
    state.counters["testsprite2_before_ms"] = peer.before;
    state.counters["testsprite2_after_ms"] = peer.after;
    state.counters["mean_x_testsprite2"] = mean / peer.ms();
    state.counters["p99_x_testsprite2"] = p99 / peer.ms();
}

// Frame times in milliseconds: mean, p50, p99, the worst, and how many missed 60 Hz.
inline void report(benchmark::State& state, std::vector<double> ms, const Peer& peer) {
    if (ms.empty()) return;
    double sum = 0;
    for (double m : ms) sum += m;
    const double mean = sum / static_cast<double>(ms.size());
    std::sort(ms.begin(), ms.end());
    state.counters["mean_ms"] = mean;
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["max_ms"] = ms.back();
    state.counters["over_16.7ms"] =
        static_cast<double>(ms.end() - std::upper_bound(ms.begin(), ms.end(), 1000.0 / 60));
    reportAgainst(state, peer, mean, state.counters["p99_ms"]);
    if (peerWithAPieceFrameMs() > 0) state.counters["mean_x_testsprite2_piece"] = mean / peerWithAPieceFrameMs();
}

// The draw calls a frame of the running scene makes.
inline double batchesPerFrame() {
    tp::DrawList list;
    tp::Director::getInstance()->buildDrawList(list);
    double batches = 0;
    for (const tp::DrawCommand& command : list.commands())
        if (command.kind == tp::DrawCommand::Kind::Triangles) ++batches;
    return batches;
}

// One engine frame per iteration (`before`, update, draw list, submit, present).
template <typename Before>
void timeFrames(benchmark::State& state, Window& window, Before before) {
    tp::Director* director = tp::Director::getInstance();
    Peer peer;
    peer.before = testsprite2FrameMs(kPeerSeconds);
    std::vector<double> ms;
    ms.reserve(kFrames);
    const long nearestBefore = window.renderer->counts().nearestTriangles;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        before();
        director->mainLoop(1.0f / 60);
        director->drawScene(*window.renderer);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    peer.after = testsprite2FrameMs(kPeerSeconds);
    const double frames = static_cast<double>(ms.size());
    report(state, std::move(ms), peer);
    state.counters["batches"] = batchesPerFrame();
    // Triangles a frame drawn with nearest sampling because they land on texel centres.
    if (frames > 0)
        state.counters["nearest_triangles"] =
            static_cast<double>(window.renderer->counts().nearestTriangles - nearestBefore) / frames;
}

// Runs testsprite2 with 300 sprites of `icon` (its own when empty) in a 640 x 1136
// window for `seconds` and takes its frame time from the frames per second it
// prints every 5 s, the first five seconds left out as warm-up; 0 if it did not run.
inline double testsprite2FrameMs(int seconds, const std::string& icon) {
    if (!std::getenv("DISPLAY")) return 0;
    const std::string command = std::string("cd /usr/libexec/installed-tests/SDL2 2>/dev/null && timeout ") +
                                std::to_string(seconds) + " " + kTestsprite +
                                " --geometry 640x1136 300 " + icon + " 2>&1";
    FILE* out = popen(command.c_str(), "r");
    if (!out) return 0;
    std::vector<double> fps;
    char line[256];
    while (fgets(line, sizeof line, out)) {
        double value = 0;
        if (sscanf(line, "INFO: %lf frames per second", &value) == 1) fps.push_back(value);
    }
    pclose(out);
    if (fps.size() < 2) return 0;
    fps.erase(fps.begin());
    std::sort(fps.begin(), fps.end());
    return 1000.0 / fps[fps.size() / 2];
}

// testsprite2 alone, as a benchmark of its own: its frame time into `frameMs`.
inline void measureTestsprite2(benchmark::State& state, int seconds, double& frameMs, const std::string& icon = "") {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    for (auto _ : state) frameMs = testsprite2FrameMs(seconds, icon);
    if (frameMs <= 0) {
        state.SkipWithError("testsprite2 did not run (install libsdl2-tests)");
        return;
    }
    state.counters["mean_ms"] = frameMs;
}

}  // namespace benchwindow

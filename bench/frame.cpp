// Frame cost: one frame of a scene of 300 sprites, each running a sequence
// of moves, scales and fades for ever: update + actions + draw list + submit
// to the software renderer (what headless screenshots use), and the same with
// the sprites only moving as its peer. Reports p50 and p99 per frame over
// 3,000 frames.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "engine/actions/Fade.h"
#include "engine/actions/Move.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Scale.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/director/Director.h"
#include "engine/render/DrawList.h"
#include "engine/render/RowBands.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SoftwareQuads.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

// With `pulse` off the sprites only move: the software path's peer, all copies at 1:1.
tp::Scene* buildScene(int sprites, bool pulse = true) {
    tp::Director* director = tp::Director::getInstance();
    director->reset();
    tp::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("textures/game.plist");
    tp::Scene* scene = tp::Scene::create();
    const char* pictures[] = {"textures/purple.png", "textures/green.png", "textures/orange.png",
                              "textures/blue.png", "textures/red.png", "textures/yellow.png"};
    for (int i = 0; i < sprites; ++i) {
        tp::Sprite* s = tp::Sprite::create(pictures[i % 6]);
        s->setPosition(40.0f + (i % 15) * 40, 100.0f + (i / 15) * 45);
        auto* wander = tp::Sequence::create({tp::MoveBy::create(0.5f + (i % 7) * 0.1f, tp::Vec2(30, 0)),
                                             tp::MoveBy::create(0.5f, tp::Vec2(-30, 0))});
        auto* pulses = tp::Sequence::create({tp::ScaleTo::create(0.4f, 1.2f), tp::ScaleTo::create(0.4f, 1.0f),
                                            tp::FadeTo::create(0.3f, 128), tp::FadeTo::create(0.3f, 255)});
        s->runAction(tp::RepeatForever::create(wander));
        if (pulse) s->runAction(tp::RepeatForever::create(pulses));
        scene->addChild(s);
    }
    director->runWithScene(scene);
    return scene;
}

void reportPercentiles(benchmark::State& state, std::vector<double>& micros) {
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

// Steps the built scene one frame per iteration, then `draw`, and reports the percentiles.
template <typename Draw>
void timeFrames(benchmark::State& state, Draw draw) {
    tp::Director* director = tp::Director::getInstance();
    std::vector<double> micros;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        director->mainLoop(1.0f / 60);
        draw();
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    reportPercentiles(state, micros);
    director->reset();
}

void BM_FrameUpdateOnly(benchmark::State& state) {
    buildScene(300);
    timeFrames(state, [] {});
}
BENCHMARK(BM_FrameUpdateOnly)->Iterations(3000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithDrawList(benchmark::State& state) {
    buildScene(300);
    tp::DrawList list;
    timeFrames(state, [&] {
        list.clear();
        tp::Director::getInstance()->buildDrawList(list);
        benchmark::DoNotOptimize(list);
    });
}
BENCHMARK(BM_FrameWithDrawList)->Iterations(3000)->Unit(benchmark::kMicrosecond);

// First arg 1: moving, scaling and fading; 0: moving only, its peer. Second arg 0: one pixel at
// a time, the peer of the default four at once (1). Third: bands of rows drawn side by side
// (0: the default for this machine; 1, one thread, is the peer).
void BM_FrameSoftwareSubmit(benchmark::State& state) {
    auto renderer = tp::SdlRenderer::createOffscreen(640, 1136);
    if (!renderer) {
        state.SkipWithError("no software renderer");
        return;
    }
    buildScene(300, state.range(0) == 1);
    tp::SoftwareQuads::setVectors(state.range(1) == 1);
    tp::RowBands* bands = tp::RowBands::getInstance();
    const int defaultBands = bands->count();
    if (state.range(2) > 0) bands->setCount(static_cast<int>(state.range(2)));
    state.counters["bands"] = bands->count();
    timeFrames(state, [&] { tp::Director::getInstance()->drawScene(*renderer); });
    bands->setCount(defaultBands);
    tp::SoftwareQuads::setVectors(true);
}
// The default, with the helpers woken only when the bands are there (the wake-ahead's peer).
void BM_FrameSoftwareSubmitWokenLate(benchmark::State& state) {
    tp::RowBands::getInstance()->setWakeAhead(false);
    BM_FrameSoftwareSubmit(state);
    tp::RowBands::getInstance()->setWakeAhead(true);
}
BENCHMARK(BM_FrameSoftwareSubmitWokenLate)->Args({1, 1, 0})->Iterations(3000)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_FrameSoftwareSubmit)
    ->Args({1, 1, 0})
    ->Args({1, 1, 1})
    ->Args({1, 0, 1})
    ->Args({0, 1, 0})
    ->Args({0, 1, 1})
    ->Args({0, 0, 1})
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);

// In a window (run under xvfb-run, or on a desktop): what the player's frames cost.
void BM_FrameWindowSubmit(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 640, 1136, 0);
    auto renderer = window ? tp::SdlRenderer::createForWindow(window) : nullptr;
    if (!renderer) {
        state.SkipWithError("no window renderer");
        return;
    }
    buildScene(300);
    timeFrames(state, [&] { tp::Director::getInstance()->drawScene(*renderer); });
    renderer.reset();
    SDL_DestroyWindow(window);
}
BENCHMARK(BM_FrameWindowSubmit)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

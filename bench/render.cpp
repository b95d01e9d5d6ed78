// 300 sprites of one sheet: building the draw list, and drawing it offscreen
// in software at the design size (what a headless screenshot costs).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/DrawList.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace {

// Times one scene of 300 sprites cut from a single filled texture, first as a walk of the node
// tree into a draw list, then as the same walk followed by rendering that list in software. Board
// builds the tree and holds on to the texture and the root while a benchmark runs, so that
// building the scene stays outside the timed loops.
constexpr int kSprites = 300;

struct Board {
    tp::Texture* texture = nullptr;
    tp::Node* root = nullptr;

    Board() {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 420, 76, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 120, 40, 255));
        texture = tp::Texture::createWithSurface(s);
        texture->retain();
        root = tp::Node::create();
        root->retain();
        for (int i = 0; i < kSprites; ++i) {
            // Pieces on a 9-column grid, some sliding through a shifted window.
            auto* sprite = tp::Sprite::createWithTexture(texture, tp::Rect(70.0f * (i % 6), (i % 4) * 9.0f, 70, 76));
            // Indexes 0 to 299 fill rows 0 to 33, so x runs from 38 to 598 and y from 100 to 1090,
            // within the 640 by 1136 target.
            sprite->setPosition(38.0f + 70.0f * (i % 9), 100.0f + 30.0f * (i / 9));
            sprite->setRotation(i % 5 == 0 ? 15.0f : 0.0f);
            root->addChild(sprite);
        }
        // The retains above have to come before this drain, so that both pointers stay valid until
        // the destructor releases them.
        tp::AutoreleasePool::current().drain();
    }
    ~Board() {
        root->release();
        texture->release();
    }
};

void BM_BuildDrawList(benchmark::State& state) {
    Board board;
    tp::DrawList list;
    for (auto _ : state) {
        list.clear();
        board.root->visit(list, tp::AffineTransform::identity(), 255, tp::Color3B::white());
        benchmark::DoNotOptimize(list.vertices().data());
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_BuildDrawList);

void BM_BuildAndDrawSoftware(benchmark::State& state) {
    Board board;
    auto renderer = tp::SdlRenderer::createOffscreen(640, 1136);
    if (!renderer) {
        state.SkipWithError("no software renderer");
        return;
    }
    // Flips y: a sprite at y 100 in the scene is drawn at 1136 - 100 = 1036 from the top.
    renderer->setViewTransform(tp::AffineTransform{1, 0, 0, -1, 0, 1136});
    tp::DrawList list;
    for (auto _ : state) {
        list.clear();
        board.root->visit(list, tp::AffineTransform::identity(), 255, tp::Color3B::white());
        renderer->render(list);
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_BuildAndDrawSoftware)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

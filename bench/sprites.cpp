// Frames in a 640 x 1136 window against SDL's testsprite2 in the same X server
// (run under xvfb-run; testsprite2 comes with Debian's libsdl2-tests):
//   1. testsprite2 itself, 300 sprites: the peer, with its own icon and with a
//      piece's picture (a piece covers five times the icon's pixels); each engine
//      scene below runs it again just before and just after itself, and its ratio
//      is to the mean of those two, since the machine's load drifts within a run;
//   2. its scene through our engine: 300 sprites of its icon wandering the same way;
//   3. 300 mixed board pieces made by the board's objectCreateImage (plain, time,
//      striped and wrapped pieces with their moving overlays, gourds, bombs,
//      ingredients), wandering the same way;
//   4. the heaviest scene: a recorded session of cascades and specials firing
//      (bench/cascade.script) played by the program itself in a window with
//      `--script --fast --bench` (its p99 against testsprite2's mean, and the
//      frames over 16.7 ms).
// Each engine bench reports its frame times and their ratio to testsprite2's.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "BoardFixture.h"
#include "WindowFrames.h"
#include "engine/render/Texture.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

namespace {

using namespace benchwindow;

void BM_Testsprite2(benchmark::State& state) {
    double ms = 0;
    measureTestsprite2(state, 21, ms);
}
BENCHMARK(BM_Testsprite2)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same with the blue piece as its picture: SDL's own speed over as many pixels as a piece has.
void BM_Testsprite2WithAPiece(benchmark::State& state) {
    const std::string bmp = std::filesystem::temp_directory_path() / "tumbleplum-bench-piece.bmp";
    // Read past the cache: a file cached before its sheet would keep the pieces off the atlas.
    std::vector<uint8_t> bytes;
    std::string error;
    tp::Texture* piece = tp::FileUtils::getInstance()->readFile("textures/blue.png", bytes, error)
                             ? tp::Texture::createWithImageData(bytes.data(), bytes.size(), "textures/blue.png")
                             : nullptr;
    if (!piece || !piece->surface() || SDL_SaveBMP(piece->surface(), bmp.c_str()) != 0) {
        state.SkipWithError("cannot write the piece as a BMP");
        return;
    }
    measureTestsprite2(state, 21, peerWithAPieceFrameMs(), "'" + bmp + "'");
    std::filesystem::remove(bmp);
}
BENCHMARK(BM_Testsprite2WithAPiece)->Iterations(1)->Unit(benchmark::kMillisecond);

// testsprite2's icon with its colour key as transparency, or a piece without it.
tp::Texture* iconTexture() {
    const std::string path = std::string(kTestsprite).substr(0, std::string(kTestsprite).rfind('/')) + "/icon.bmp";
    SDL_Surface* icon = SDL_LoadBMP(path.c_str());
    if (!icon) return nullptr;
    SDL_SetColorKey(icon, SDL_TRUE, *static_cast<Uint8*>(icon->pixels));
    return tp::Texture::createWithSurface(icon);
}

void BM_EngineTestsprite2Scene(benchmark::State& state) {
    Window window;
    if (!window.open(state)) return;
    tp::Director* director = tp::Director::getInstance();
    director->reset();
    tp::Texture* icon = iconTexture();
    tp::Scene* scene = tp::Scene::create();
    Wanderers wanderers(state.range(0) != 0);
    for (int i = 0; i < kSprites; ++i) {
        tp::Sprite* sprite = icon ? tp::Sprite::createWithTexture(icon) : tp::Sprite::create("textures/blue.png");
        scene->addChild(sprite);
        wanderers.add(sprite);
    }
    director->runWithScene(scene);
    timeFrames(state, window, [&] { wanderers.step(); });
    director->reset();
}
// whole_points:1 moves as testsprite2 does, by whole points from whole corners (no smoothing).
BENCHMARK(BM_EngineTestsprite2Scene)->ArgName("whole_points")->Arg(0)->Arg(1)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

// The board's codes, one of each kind a level shows, in turn.
struct PieceKind {
    int code;
    bool timePiece;
};
const PieceKind kKinds[] = {{1, false},   {101, false},  {201, true},  {301, false}, {401, false}, {501, false},
                            {102, false}, {203, false},  {304, false}, {405, false}, {1, true},    {999, false},
                            {1997, false}, {1998, false}, {3998, false}};

void BM_MixedBoardPieces(benchmark::State& state) {
    Window window;
    if (!window.open(state)) return;
    GridObjectArray* board = benchboard::runningBoard();
    tp::Director* director = tp::Director::getInstance();
    tp::Scene* scene = tp::Scene::create();
    tp::Layer* layer = tp::Layer::create();
    scene->addChild(layer);
    Wanderers wanderers(state.range(0) != 0);
    GridObject* cell = board->grid[4][4];
    const int keepColor = cell->color;
    tp::Sprite* keepImage = cell->objectImage;
    for (int i = 0; i < kSprites; ++i) {
        const PieceKind& kind = kKinds[i % (sizeof kKinds / sizeof kKinds[0])];
        cell->color = kind.code;
        board->objectCreateImage(cell, kind.timePiece, false);
        tp::Sprite* picture = cell->objectImage;
        // Off the board, with its overlays' animations running on.
        picture->retain();
        picture->removeFromParent(false);
        layer->addChild(picture);
        picture->release();
        wanderers.add(picture);
    }
    cell->color = keepColor;
    cell->objectImage = keepImage;
    director->replaceScene(scene);
    timeFrames(state, window, [&] { wanderers.step(); });
    director->reset();
}
BENCHMARK(BM_MixedBoardPieces)->ArgName("whole_points")->Arg(0)->Arg(1)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

// The heaviest scene: the recorded session (bench/record-cascade wrote it: each turn the swap
// that fires the most specials) played by the game in its own window, as fast as it draws.
void BM_RecordedCascadeInAWindow(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    char folder[] = "/tmp/bench-cascade-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no data folder");
        return;
    }
    const std::string command = "'" + std::string(TUMBLEPLUM_BIN) + "' --script '" + TUMBLEPLUM_BENCH_DIR +
                                "/cascade.script' --fast --bench --size " + std::to_string(kWidth) + "x" +
                                std::to_string(kHeight) + " --data-dir '" + folder + "/data' 2>&1";
    std::size_t frames = 0, over = 0;
    double mean = 0, p50 = 0, p90 = 0, p99 = 0, max = 0;
    Peer peer;
    peer.before = testsprite2FrameMs(kPeerSeconds);
    for (auto _ : state) {
        FILE* out = popen(command.c_str(), "r");
        if (!out) break;
        char line[512];
        while (fgets(line, sizeof line, out)) {
            std::sscanf(line, "frame time frame ms: %zu frames, mean %lf, p50 %lf, p90 %lf, p99 %lf, max %lf, over 16.7 ms %zu",
                        &frames, &mean, &p50, &p90, &p99, &max, &over);
        }
        pclose(out);
    }
    peer.after = testsprite2FrameMs(kPeerSeconds);
    std::filesystem::remove_all(folder);
    if (frames == 0) {
        state.SkipWithError("the program printed no frame times");
        return;
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["mean_ms"] = mean;
    state.counters["p99_ms"] = p99;
    state.counters["max_ms"] = max;
    state.counters["over_16_7ms"] = static_cast<double>(over);
    reportAgainst(state, peer, mean, p99);
}
BENCHMARK(BM_RecordedCascadeInAWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

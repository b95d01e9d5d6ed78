// The board's hot paths: one match check over a full 9 x 9 board, one refill
// pass after a 5 x 5 hole, one path search, and whole turns resolved in
// simulated time (turns per second of real time), alone and with the loads of
// real levels, beside a peer of bare engine frames to take the ratio against:
//
//   build/release/bench/bench_board --benchmark_filter='Turn|Peer'
//
// On a shared machine take the fastest of several repetitions, with both builds
// pinned to one core and run in turn:
//   taskset -c 11 build/release/bench/bench_board --benchmark_filter='BM_TurnsWithLevelLoads$|WholeTurn|Peer'
//            --benchmark_min_time=0.3 --benchmark_repetitions=8
//
// For a figure that does not depend on the machine's load, count instructions:
//   valgrind --tool=callgrind --toggle-collect='*playTurn*' --toggle-collect='*loadLevel*'
//            build/release/bench/bench_board --benchmark_filter=TurnsWithLevelLoads/iterations
// and divide the instructions by the calls of playTurn.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>
#include <vector>

#include "BoardFixture.h"
#include "Classes/board/KTAStar.h"
#include "Classes/data/PlayData.h"
#include "Classes/game/GameScene.h"
#include "engine/actions/Actions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/resources/BMFontConfiguration.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Sprite.h"

namespace {

using benchboard::record;

using benchboard::findMatchingSwap;
using benchboard::runningBoard;

void BM_MatchCheckFullBoard(benchmark::State& state) {
    GridObjectArray* board = runningBoard();
    for (auto _ : state) {
        // Every cell moved, none matching: the whole scan with nothing to crush.
        for (auto& row : board->grid)
            for (GridObject* cell : row) cell->moved = true;
        board->crushRunning = true;
        benchmark::DoNotOptimize(board->checkCrush());
    }
    tp::Director::getInstance()->reset();
}
BENCHMARK(BM_MatchCheckFullBoard)->Unit(benchmark::kMicrosecond);

void BM_RefillPassAfterAHole(benchmark::State& state) {
    GridObjectArray* board = runningBoard();
    for (auto _ : state) {
        state.PauseTiming();
        for (int r = 3; r < 8; ++r) {
            for (int c = 2; c < 7; ++c) {
                GridObject* cell = board->grid[r][c];
                if (cell->objectImage) cell->objectImage->removeFromParent();
                cell->objectImage = nullptr;
                cell->needFill = true;
            }
        }
        state.ResumeTiming();
        board->objectFill();
        state.PauseTiming();
        // Land the pass and its followers so the next iteration starts from a full board.
        for (int i = 0; i < 600 && !board->isStill(); ++i) tp::Director::getInstance()->mainLoop(1.0f / 60);
        state.ResumeTiming();
    }
    tp::Director::getInstance()->reset();
}
BENCHMARK(BM_RefillPassAfterAHole)->Unit(benchmark::kMicrosecond);

void BM_PathSearch(benchmark::State& state) {
    // A column of cream over the bottom cell: the route climbs diagonally to the top row.
    KTAStar::Cells cells;
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 9; ++c) {
            KTAStar::Cell& cell = cells.cells[r][c];
            cell.canDropDown = !(c == 4 && r > 0 && r < 8);
            cell.canCreate = r == 0;
            cell.gridType = GRID_GRID | (r == 0 ? static_cast<uint32_t>(GRID_CREATE_POINT) : 0u);
        }
    }
    KTAStar* search = KTAStar::create();
    search->retain();
    for (auto _ : state) {
        benchmark::DoNotOptimize(search->getPath(tp::Vec2(8, 4), cells));
        tp::AutoreleasePool::current().drain();
    }
    search->release();
}
BENCHMARK(BM_PathSearch)->Unit(benchmark::kMicrosecond);

// One turn: a drag that makes a line, then frames until the board is still
// (a board with no such swap is reshuffled instead). Kept out of line so that
// `valgrind --tool=callgrind --toggle-collect='*playTurn*'` counts turns alone.
__attribute__((noinline)) bool playTurn(GridObjectArray* board) {
    tp::Director* director = tp::Director::getInstance();
    tp::TouchDispatcher* touches = director->getTouchDispatcher();
    int row = 0, column = 0;
    if (!findMatchingSwap(board, row, column)) {
        board->resetAllGrid();
        return false;
    }
    const tp::Vec2 at = board->getCellPosition(row, column);
    touches->touchesBegan({1}, {at});
    touches->touchesMoved({1}, {at + tp::Vec2(40, 0)});
    touches->touchesEnded({1}, {at + tp::Vec2(40, 0)});
    for (int i = 0; i < 3600 && (i == 0 || !board->isStill()); ++i) director->mainLoop(1.0f / 60);
    return true;
}

// Whole turns: a drag that makes a line, then frames until the board is still.
void BM_WholeTurn(benchmark::State& state) {
    GridObjectArray* board = runningBoard();
    board->setLeftMove(30000);
    for (auto _ : state) playTurn(board);
    state.counters["turns/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    tp::Director::getInstance()->reset();
}
BENCHMARK(BM_WholeTurn)->Unit(benchmark::kMillisecond);

// A real level built as the level dialog builds it and put on screen as the
// driver's `level` does, run through its opening to play.
__attribute__((noinline)) GridObjectArray* loadLevel(int level, long seed) {
    tp::Director* director = tp::Director::getInstance();
    // The bench's own player record (sound off), never the user's.
    record().data->level = static_cast<uint16_t>(level);
    const std::string path = "level/" + std::to_string(level) + ".tmx";
    tp::Scene* scene = GameScene::createFromMap(tp::TmxMap::create(path), seed, record().data);
    if (director->getRunningScene()) {
        director->replaceScene(scene);
    } else {
        director->runWithScene(scene);
    }
    GridObjectArray* board = GameScene::boardOf(scene);
    for (int i = 0; i < 3600 && !board->isStill(); ++i) director->mainLoop(1.0f / 60);
    return board;
}

// Turns with their level loads: levels 8 to 15 in turn, 12 turns each (the
// recorded sessions' shape), every load and opening counted with the turns.
void BM_TurnsWithLevelLoads(benchmark::State& state) {
    constexpr int kTurnsPerLevel = 12;
    // The first board of a process decodes the pictures and sounds it shares with the
    // rest (start-up's cost, not a turn's): built once before the count.
    tp::Director::getInstance()->reset();
    GameScene::createFromMap(tp::TmxMap::create("level/8.tmx"), 1, record().data);  // autoreleased
    GridObjectArray* board = nullptr;
    int played = kTurnsPerLevel, level = 7;
    long seed = 1;
    for (auto _ : state) {
        if (played == kTurnsPerLevel || !board || board->levelFinished) {
            level = level == 15 ? 8 : level + 1;
            board = loadLevel(level, seed++);
            board->setLeftMove(30000);
            played = 0;
        }
        playTurn(board);
        ++played;
    }
    state.counters["turns/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    tp::Director::getInstance()->reset();
}
BENCHMARK(BM_TurnsWithLevelLoads)->Unit(benchmark::kMillisecond);
// A fixed count (20 levels of 12 turns) for instruction counts under callgrind.
BENCHMARK(BM_TurnsWithLevelLoads)->Iterations(240)->Unit(benchmark::kMillisecond);

// The peer: the engine alone stepping 133 frames (a turn's length) of 81
// pieces that move, scale and fade for ever, the same way a turn is stepped.
// Report a turn's time as a ratio to this, from one run.
void BM_PeerEngineFrames(benchmark::State& state) {
    tp::Director* director = tp::Director::getInstance();
    director->reset();
    tp::Scene* scene = tp::Scene::create();
    for (int i = 0; i < kGridSize * kGridSize; ++i) {
        tp::Sprite* piece = tp::Sprite::create();
        piece->setPosition(tp::Vec2(static_cast<float>(70 * (i % 9)), static_cast<float>(76 * (i / 9))));
        const float phase = 0.2f + 0.01f * static_cast<float>(i % 17);
        piece->runAction(tp::RepeatForever::create(tp::Spawn::create(
            tp::Sequence::create(tp::MoveBy::create(phase, tp::Vec2(0, -76)), tp::MoveBy::create(phase, tp::Vec2(0, 76))),
            tp::Sequence::create(tp::ScaleTo::create(0.4f, 1.2f), tp::ScaleTo::create(0.4f, 1.0f)),
            tp::Sequence::create(tp::FadeOut::create(0.5f), tp::FadeIn::create(0.5f)))));
        scene->addChild(piece);
    }
    director->runWithScene(scene);
    for (auto _ : state)
        for (int frame = 0; frame < 133; ++frame) director->mainLoop(1.0f / 60);
    director->reset();
}
BENCHMARK(BM_PeerEngineFrames)->Unit(benchmark::kMillisecond);
// A level's game scene built and entered: the first after the caches were emptied
// (its pictures, the HUD's layout and font read for the first time) against the ones
// after it; with Arg 1 the map's GameScene::prepare ran 0.3 s before, as the map would.
void BM_LevelLoad(benchmark::State& state) {
    benchboard::record();
    tp::Director* director = tp::Director::getInstance();
    director->reset();
    tp::SpriteFrameCache::getInstance()->removeSpriteFrames();
    tp::TextureCache::getInstance()->removeAll();
    tp::BMFontConfiguration::removeAllCached();
    tp::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("textures/ui.plist");
    tp::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("textures/game.plist");
    if (state.range(0) == 1) {
        GameScene::prepare();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        tp::Scene* scene = GameScene::createFromMap(tp::TmxMap::create("level/10.tmx"), 7, benchboard::record().data);
        if (!scene) {
            state.SkipWithError("level 10 could not be built");
            return;
        }
        if (director->getRunningScene()) {
            director->replaceScene(scene);
        } else {
            director->runWithScene(scene);
        }
        director->mainLoop(1.0f / 60);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["first_ms"] = ms.front();
    double later = 0;
    for (std::size_t i = 1; i < ms.size(); ++i) later += ms[i];
    if (ms.size() > 1) state.counters["later_mean_ms"] = later / static_cast<double>(ms.size() - 1);
    director->reset();
}
BENCHMARK(BM_LevelLoad)->Arg(0)->Arg(1)->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

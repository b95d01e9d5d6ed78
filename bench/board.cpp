// The board's hot paths: one match check over a full 9 x 9 board, one refill
// pass after a 5 x 5 hole, one path search, and whole turns resolved in
// simulated time (turns per second of real time).
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>
#include <vector>

#include "BoardFixture.h"
#include "Classes/board/KTAStar.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/resources/BMFontConfiguration.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Sprite.h"

namespace {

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

// Whole turns: a drag that makes a line, then frames until the board is still.
void BM_WholeTurn(benchmark::State& state) {
    GridObjectArray* board = runningBoard();
    board->setLeftMove(30000);
    tp::Director* director = tp::Director::getInstance();
    tp::TouchDispatcher* touches = director->getTouchDispatcher();
    for (auto _ : state) {
        int row = 0, column = 0;
        if (!findMatchingSwap(board, row, column)) {
            board->resetAllGrid();
            continue;
        }
        const tp::Vec2 at = board->getCellPosition(row, column);
        touches->touchesBegan({1}, {at});
        touches->touchesMoved({1}, {at + tp::Vec2(40, 0)});
        touches->touchesEnded({1}, {at + tp::Vec2(40, 0)});
        for (int i = 0; i < 3600 && (i == 0 || !board->isStill()); ++i) director->mainLoop(1.0f / 60);
    }
    state.counters["turns/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    director->reset();
}
BENCHMARK(BM_WholeTurn)->Unit(benchmark::kMillisecond);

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

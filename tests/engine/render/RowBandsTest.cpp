// RowBands hands every band to exactly one thread, whether its helpers were
// woken ahead of the frame (and wait awake), left asleep, or stopped awake.
#include "engine/render/RowBands.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace tp;

TEST(RowBands, EveryBandRunsOnceWhetherTheHelpersWereWokenAheadOrNot) {
    RowBands* bands = RowBands::getInstance();
    const int saved = bands->count();
    for (const int threads : {2, 4}) {
        SCOPED_TRACE(threads);
        bands->setCount(threads);
        constexpr int kBands = 16;
        std::vector<std::atomic<int>> runs(kBands);
        const auto work = [&](int band, int count) {
            EXPECT_EQ(count, kBands);
            runs[static_cast<std::size_t>(band)].fetch_add(1);
        };
        int rounds = 0;
        for (int frame = 0; frame < 150; ++frame) {
            // A frame woken ahead with one or two rounds, one not woken, one woken with none.
            const int kind = frame % 4;
            if (kind != 1) bands->wake();
            if (kind == 2) std::this_thread::sleep_for(std::chrono::microseconds(200));  // helpers up and waiting
            if (kind != 3) {
                bands->run(kBands, work);
                ++rounds;
            }
            if (kind == 0) {
                bands->run(kBands, work);
                ++rounds;
            }
            bands->rest();
        }
        for (int band = 0; band < kBands; ++band) EXPECT_EQ(runs[static_cast<std::size_t>(band)].load(), rounds) << band;
        // Stopping while the helpers wait awake joins them.
        bands->wake();
        bands->stop();
    }
    bands->setCount(saved);
}

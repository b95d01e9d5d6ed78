// --bench's percentiles: nearest rank over the samples, and a line only for
// the phases that ran.
#include "host/common/FrameTimes.h"

#include <gtest/gtest.h>

#include <sstream>

TEST(FrameTimes, PercentilesAreNearestRanksAndOnlyMeasuredPhasesPrint) {
    FrameTimes times;
    EXPECT_EQ(times.percentile(FrameTimes::Update, 50), 0);
    // 100 samples given out of order: 100, 99, ..., 1 ms.
    for (int ms = 100; ms >= 1; --ms) times.add(FrameTimes::Update, ms);
    struct Case { double p, expected; };
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{50, 50}, Case{90, 90}, Case{99, 99}, Case{99.5, 100}, Case{100, 100}})
        EXPECT_EQ(times.percentile(FrameTimes::Update, c.p), c.expected) << "p" << c.p;
    std::ostringstream out;
    times.print(out);
    EXPECT_NE(out.str().find("update    ms: 100 frames, mean 50.500, p50 50.000, p90 90.000, p99 99.000, max 100.000"),
              std::string::npos)
        << out.str();
    EXPECT_EQ(out.str().find("submit"), std::string::npos) << "headless draws nothing: " << out.str();
    // Frames past a 60 Hz frame are counted: 17 to 100 ms here, 84 of them.
    EXPECT_NE(out.str().find("max 100.000, over 16.7 ms 84"), std::string::npos) << out.str();
}

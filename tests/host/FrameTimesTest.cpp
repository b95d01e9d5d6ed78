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

// The frames past a 60 Hz frame are named by number with their phases, slowest first, so a
// hitch can be traced to what happened in that frame; the first frame has a line of its own.
TEST(FrameTimes, SlowFramesAreNamedWithTheirPhasesAndTheFirstFrameStandsApart) {
    FrameTimes times;
    struct Frame { long number; double update, list, submit; };
    const Frame frames[] = {{1, 0.1, 0.1, 2.0}, {2, 0.2, 0.1, 30.0}, {3, 0.1, 0.1, 16.0}, {4, 5.0, 0.2, 14.0}};
    for (const Frame& f : frames) {
        times.add(FrameTimes::Update, f.update);
        times.add(FrameTimes::DrawList, f.list);
        times.add(FrameTimes::Submit, f.submit);
        times.add(FrameTimes::Frame, f.update + f.list + f.submit);
        times.endFrame(f.number);
    }
    times.setFirstFrame(41.5);
    std::ostringstream out;
    times.print(out);
    const std::string text = out.str();
    EXPECT_NE(text.find("frame time frame     ms: 4 frames"), std::string::npos) << text;
    EXPECT_NE(text.find("first frame ms: 41.500"), std::string::npos) << text;
    const std::size_t second = text.find("slow frame 2: 30.300 ms (update 0.200, draw list 0.100, submit 30.000)");
    const std::size_t fourth = text.find("slow frame 4: 19.200 ms (update 5.000, draw list 0.200, submit 14.000)");
    EXPECT_NE(second, std::string::npos) << text;
    EXPECT_NE(fourth, std::string::npos) << text;
    EXPECT_LT(second, fourth) << "slowest first: " << text;
    // 16.2 ms is within the budget.
    EXPECT_EQ(text.find("slow frame 3"), std::string::npos) << text;
    EXPECT_EQ(text.find("slow frame 1"), std::string::npos) << text;
}

// The whole program, driven by taps only: start screen, map, level dialog and
// board; a second run on the same data folder finds what the first one set.
#include <gtest/gtest.h>
#include <json/value.h>
#include <json/writer.h>  // prints a state that failed a check

#include <vector>

#include "support/RunProgram.h"

namespace {

bool has(const Json::Value& list, const char* name) {
    for (const Json::Value& item : list)
        if (item.asString() == name) return true;
    return false;
}

}  // namespace

TEST(MapLoop, TapsLeadFromTheStartScreenThroughTheMapIntoLevelOne) {
    const std::string folder = makeTempFolder("tp-map-loop");
    // Level 1's button: its corner (95, 100) on the road, the view 20 points up.
    const ProgramRun run = runHeadless(
        "frames 5\ntap 320 568\nwait 1\nstate\n"
        "tap 135 160\nwait 1\nstate\n"
        "tap 320 300\nwait 1\nstate\nquit\n",
        "--data-dir " + folder);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<Json::Value> seen = stateLines(run.out);
    ASSERT_EQ(seen.size(), 3u) << run.out;
    EXPECT_NE(seen[0]["screen"].asString(), "start");
    EXPECT_TRUE(seen[0]["dialogs"].empty());
    EXPECT_TRUE(has(seen[1]["dialogs"], "LevelDetailLayer")) << Json::writeString(Json::StreamWriterBuilder(), seen[1]);
    EXPECT_TRUE(has(seen[1]["sounds"], "sfx/button_down.mp3"));
    EXPECT_EQ(seen[2]["screen"].asString(), "game") << Json::writeString(Json::StreamWriterBuilder(), seen[2]);
    EXPECT_EQ(seen[2]["level"].asInt(), 1);
    EXPECT_TRUE(seen[2]["dialogs"].empty());
}

TEST(MapLoop, TheSoundSwitchOnTheMapIsKeptForTheNextRun) {
    const std::string folder = makeTempFolder("tp-map-sound");
    // The switch sits in the top-right corner: (635 - 36, 1136 - 5 - 36).
    const ProgramRun first = runHeadless("frames 5\ntap 320 568\nwait 1\ntap 599 1095\nframes 2\nquit\n",
                                         "--data-dir " + folder);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const ProgramRun second = runHeadless("frames 5\nstate\ntap 320 568\nwait 1\nstate\nquit\n",
                                          "--data-dir " + folder);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    const std::vector<Json::Value> seen = stateLines(second.out);
    ASSERT_EQ(seen.size(), 2u) << second.out;
    // With sound off the tap that leaves the start screen is silent.
    EXPECT_EQ(seen[1]["sounds"].size(), 0u) << Json::writeString(Json::StreamWriterBuilder(), seen[1]);
    EXPECT_NE(seen[1]["screen"].asString(), "start");
}

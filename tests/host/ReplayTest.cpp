// Record a session, play the recording back, reach the same end: headless and
// in a window, through the real screens or from a level with a clock seed.
#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/value.h>
#include <json/writer.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunProgram.h"

namespace {

// The last state, without what depends on where the run began: the sounds
// since the last `state` and the process's frame count.
std::string finalState(const ProgramRun& run) {
    std::vector<Json::Value> seen = stateLines(run.out);
    if (seen.empty()) return "(no state) " + run.err;
    Json::Value last = seen.back();
    last.removeMember("sounds");
    last.removeMember("frame");
    return Json::writeString(Json::StreamWriterBuilder(), last);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Taps from the start screen through the map into level 1 (its lesson on
// screen), then swaps and touches, some while the board still moves.
const char* const kThroughTheScreens =
    "frames 5\ntap 320 568\nwait 1\ntap 135 160\nwait 1\ntap 320 300\nwait 4\n"
    "swap 4 4 right\nframes 7\ntap 300 500\nidle\nswap 5 3 up\nwait 0.4\nswap 2 6 left\n"
    "down 200 420\nframes 3\nmove 240 420\nframes 2\nup 240 420\nwait 6\nkey back\nwait 1\nstate\n";

// A level whose file gives no seed draws one (pinned here, so the swaps are known
// to score); the recording must name it. Some swaps match, some swing back, some
// come while the board still moves.
const char* const kDrawnSeed =
    "seeds 1234\nlevel 12\nwait 4\nswap 4 4 left\nidle\nswap 3 3 down\nidle\nswap 6 2 right\nwait 0.3\n"
    "swap 6 5 up\nidle\nswap 2 2 right\nidle\nswap 5 5 down\nidle\nswap 7 4 left\nidle\n"
    "swap 1 6 down\nwait 0.2\nswap 4 7 up\nidle\nstate\n";

// Level 9 (a clock seed) runs out of time: give up the offer, close the
// advertisement, "Play again": the game builds the second board itself.
const char* const kTwoBoards =
    "level 9\nidle\nwait 70\ntap 190 349\nwait 3\ntap 320 568\nwait 1\ntap 320 351\nwait 2\nidle\n"
    "swap 4 4 left\nidle\nswap 3 3 down\nidle\nswap 6 2 right\nidle\nstate\n";

struct Session {
    std::string recording;
    std::string end;
};

Session recordSession(const char* script, const std::string& args) {
    const std::string folder = makeTempFolder("record");
    const std::string path = folder + "/session.txt";
    const ProgramRun run = runProgram(script, args + " --data-dir '" + folder + "' --record '" + path + "'");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return {readFile(path), finalState(run)};
}

std::string replay(const Session& session, const std::string& args) {
    const ProgramRun run = runProgram(session.recording + "state\n", args + " --data-dir '" + makeTempFolder("replay") + "'");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return finalState(run);
}

}  // namespace

TEST(Replay, ARecordedSessionPlaysBackToTheSameState) {
    for (const char* script : {kThroughTheScreens, kDrawnSeed, kTwoBoards}) {
        const Session session = recordSession(script, "--headless");
        // That session scores: its touches matter to the end compared.
        if (script == kDrawnSeed) {
            Json::Value end;
            std::istringstream text(session.end);
            ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), text, &end, nullptr)) << session.end;
            EXPECT_GT(end["score"].asInt(), 0) << session.end;
        }
        EXPECT_EQ(session.recording.find("tap "), std::string::npos) << "taps are written as their touches";
        EXPECT_NE(session.recording.find("\nlevel "), std::string::npos) << session.recording;
        if (script == kDrawnSeed) {
            EXPECT_NE(session.recording.find("\nlevel 12 seed 1234\n"), std::string::npos) << session.recording;
        }
        EXPECT_EQ(replay(session, "--headless"), session.end) << session.recording;
    }
}

// The window runs the script (its touches through the window's loop) and records
// it; the headless replay ends alike, so the two hosts play a script the same.
TEST(Replay, AScriptInAWindowRecordsASessionThatReplaysHeadless) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display";
    // See WindowTest: leaks are checked in the headless runs.
    setenv("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1", 1);
    const Session session = recordSession(kDrawnSeed, "--fast --size 320x568");
    EXPECT_EQ(replay(session, "--headless"), session.end) << session.recording;
}

TEST(Replay, PinnedSeedsBuildTheBoardAnExplicitSeedBuilds) {
    const ProgramRun pinned = runHeadless("seeds 4242\nlevel 9\nwait 1\nstate\n");
    const ProgramRun given = runHeadless("level 9 seed 4242\nwait 1\nstate\n");
    ASSERT_EQ(pinned.exitCode, 0) << pinned.err;
    EXPECT_EQ(finalState(pinned), finalState(given));
    const ProgramRun clock = runHeadless("level 9\nwait 1\nstate\n");
    EXPECT_NE(finalState(clock), finalState(given));
}

TEST(Replay, ARecordingThatCannotBeWrittenLeavesTheGameRunning) {
    const ProgramRun run = runHeadless("level 9 seed 3\nwait 1\nstate\n", "--record /nonexistent-folder/x.txt");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.err.find("cannot write the recording"), std::string::npos) << run.err;
    EXPECT_EQ(stateLines(run.out).size(), 1u);
}

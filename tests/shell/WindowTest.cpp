// The desktop host in a real window; skipped where there is no display
// (scripts/test runs the tests under Xvfb so it runs there).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/storage/KeyValueStore.h"
#include "support/RunProgram.h"

TEST(Window, OpensPlaysFramesAndClosesOnItsOwn) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display";
    const std::string folder = makeTempFolder("window");
    for (const char* size : {"640x1136", "600x600", "300x900"}) {
        // SDL unloads the X11 extension libraries it opened at its exit, so
        // whatever they keep shows up as leaks in an unknown module: leak
        // checking is left to the headless runs, which share all game code.
        const std::string command = std::string("ASAN_OPTIONS=detect_leaks=0 '") + TUMBLEPLUM_BIN + "' --frames 20 --size " + size +
                                    " --data-dir '" + folder + "' >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << size;
    }
    tp::KeyValueStore store(folder);
    EXPECT_EQ(store.getIntegerForKey("loginTime", 0), 3);
    // X11 hides and shows the window while it is made; taking that for a trip to
    // the background would make the player record (it unlocks level 1) on frame 1.
    EXPECT_EQ(store.getIntegerForKey("lut0", -1), -1);
}

TEST(Window, StartUpLogsNothingButWhatThePlayerWouldMiss) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display";
    const std::string folder = makeTempFolder("window-log");
    // The system's own sound driver, as a player's launch has it (the tests ask for the dummy one).
    const std::string command = std::string("env -u SDL_AUDIODRIVER ASAN_OPTIONS=detect_leaks=0 '") + TUMBLEPLUM_BIN +
                                "' --frames 10 --data-dir '" + folder + "' >'" + folder + "/log' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(folder + "/log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // On a machine with a sound card nothing at all; without one, one line says so.
    ASSERT_LE(lines.size(), 1u) << lines[0] << "\n" << lines[1];
    if (!lines.empty()) {
        EXPECT_NE(lines[0].find("without sound"), std::string::npos) << lines[0];
    }
}

// The window opens the player store beside its own start: a store that cannot be made still
// leaves a game that runs its frames and ends well, and the log says why nothing is kept.
TEST(Window, AStoreThatCannotBeMadeIsLoggedAndTheGameGoesOn) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display";
    const std::string folder = makeTempFolder("window-no-store");
    const std::string notAFolder = folder + "/a-file";
    std::ofstream(notAFolder) << "not a folder";
    const std::string command = std::string("ASAN_OPTIONS=detect_leaks=0 '") + TUMBLEPLUM_BIN +
                                "' --frames 10 --data-dir '" + notAFolder + "' >'" + folder + "/log' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(folder + "/log");
    std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("keeping player data in memory"), std::string::npos) << log;
}

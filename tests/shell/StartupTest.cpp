// Whole-process start-up: the launch count, the first screen, the driver.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/storage/KeyValueStore.h"
#include "support/RunProgram.h"

namespace {

// Runs the game as a process of its own, giving each run a short script and a data folder, and
// judges it from outside by exit code, error text, saved store, screenshot or the JSON line that
// the state command prints. Each test makes its own folder, so runs share saved data only where a
// test wants that. This helper parses one such line; text that is not JSON is recorded as a
// failure, and the caller goes on with what was read.
Json::Value parseLine(const std::string& line) {
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream in(line);
    EXPECT_TRUE(Json::parseFromStream(builder, in, &value, &errors)) << errors << " in: " << line;
    return value;
}

}  // namespace

TEST(Startup, EveryLaunchCountsOnceEvenWhenLeftAtOnce) {
    const std::string folder = makeTempFolder("launch");
    for (int launch = 1; launch <= 2; ++launch) {
        // Both launches use one folder, so the count carries over, and the script quits without
        // running a frame.
        const ProgramRun run = runHeadless("quit\n", "--data-dir " + folder);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // Opened anew after the process has ended, so it reads what that launch saved: 1, then 2.
        tp::KeyValueStore store(folder);
        EXPECT_EQ(store.getIntegerForKey("loginTime", 0), launch);
    }
}

TEST(Startup, FirstScreenIsTheStartScreen) {
    const ProgramRun run = runHeadless("frames 2\nstate\n", "--data-dir " + makeTempFolder("state"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Starts at the last opening brace, which works as long as this screen's state holds no inner
    // object. With no brace at all, substr throws.
    const Json::Value state = parseLine(run.out.substr(run.out.rfind('{')));
    EXPECT_EQ(state["screen"].asString(), "start");
    EXPECT_TRUE(state["dialogs"].isArray());
    EXPECT_TRUE(state["sounds"].isArray());
}

// The language the player chose in the settings picks the string file at start-up; --lang stands above it.
TEST(Startup, TheChosenLanguagePicksTheStringFileBelowTheCommandLine) {
    const std::string folder = makeTempFolder("language");
    {
        tp::KeyValueStore store(folder);
        store.setIntegerForKey("lng", 2);  // Chinese
        // The choice must be written out before the game, a separate process, opens the same
        // folder.
        store.flush();
    }
    struct Case { const char* options; const char* language; } cases[] = {
        {"", "chinese"}, {"--lang en ", "english"}};
    for (const auto& c : cases) {
        // The first case gives no language, so the saved one decides. The other options text ends
        // in a space because the next option is joined on directly.
        const ProgramRun run = runHeadless("frames 2\nstate\n", std::string(c.options) + "--data-dir " + folder);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const Json::Value state = parseLine(run.out.substr(run.out.rfind('{')));
        EXPECT_EQ(state["language"].asString(), c.language) << c.options;
    }
}

TEST(Startup, BadScriptLinesAreNamedAndEndTheRunWithCodeTwo) {
    struct Case { const char* script; const char* expected; };
    const Case cases[] = {
        {"frames 1\njump 3 4\n", "line 2"},
        {"frames x\n", "line 1"},
        {"tap 10\n", "line 1"},
        {"# a comment\n\nwait -1\n", "line 3"},
        {"key home\n", "line 1"},
    };
    const std::string folder = makeTempFolder("bad");
    for (const Case& c : cases) {
        const ProgramRun run = runHeadless(c.script, "--data-dir " + folder);
        EXPECT_EQ(run.exitCode, 2) << c.script;
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err;
    }
}

TEST(Startup, StartScreenScreenshotShowsThePicture) {
    const std::string folder = makeTempFolder("shot");
    const std::string png = folder + "/start.png";
    const ProgramRun run = runHeadless("frames 10\nscreenshot " + png + "\nquit\n", "--data-dir " + folder);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    SDL_Surface* loaded = IMG_Load(png.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // Four bytes per pixel whatever format the file was loaded in, which the reads through Uint32
    // below depend on.
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 640);
    EXPECT_EQ(shot->h, 1136);
    // A real picture: many distinct colours and no large black area.
    const auto* pixels = static_cast<const Uint32*>(shot->pixels);
    // The pitch is the length of a row in bytes and may include padding, so rows are stepped by it
    // and not by the width.
    const int stride = shot->pitch / 4;
    int black = 0, samples = 0;
    std::vector<Uint32> seen;
    // Every eighth pixel both ways gives 80 x 142 = 11360 samples, so fewer than 1136 may be near
    // black.
    for (int y = 0; y < shot->h; y += 8) {
        for (int x = 0; x < shot->w; x += 8) {
            const Uint32 p = pixels[y * stride + x];
            Uint8 r, g, b, a;
            SDL_GetRGBA(p, shot->format, &r, &g, &b, &a);
            if (r + g + b < 30) ++black;
            ++samples;
            // The list stops growing at 64, which keeps the linear search short; the check below
            // therefore asks that the limit was reached.
            if (seen.size() < 64 && std::find(seen.begin(), seen.end(), p) == seen.end()) seen.push_back(p);
        }
    }
    SDL_FreeSurface(shot);
    EXPECT_LT(black, samples / 10);
    EXPECT_GE(seen.size(), 64u);
}

TEST(Startup, LoadReadsTheLevelFileTheUserNamedFromAnywhere) {
    // A file the user chose is read where it stands, absolute or relative to
    // the working folder; the shipped levels are still named by number.
    const std::string folder = makeTempFolder("load");
    const std::string fixture = std::string(TUMBLEPLUM_TEST_FIXTURES) + "/board/holes.tmx";
    {
        std::ifstream in(fixture, std::ios::binary);
        std::ofstream(folder + "/mine.tmx", std::ios::binary) << in.rdbuf();
    }
    // Taken from the test's own working folder, so it names the file only if the game is started
    // there too.
    const std::string relative = std::filesystem::relative(folder + "/mine.tmx").string();
    for (const std::string& path : {fixture, folder + "/mine.tmx", relative}) {
        const ProgramRun run = runHeadless("load " + path + "\nframes 2\nstate\nquit\n", "--data-dir " + folder);
        ASSERT_EQ(run.exitCode, 0) << path << "\n" << run.err;
        // The state is the last line: its cells hold braces of their own.
        const std::string out = run.out.substr(0, run.out.find_last_not_of('\n') + 1);
        // With a single line there is no line feed to find; npos + 1 wraps to 0 and the whole text
        // is parsed.
        EXPECT_EQ(parseLine(out.substr(out.rfind('\n') + 1))["screen"].asString(), "game") << path;
    }
    const ProgramRun missing = runHeadless("load " + folder + "/absent.tmx\n", "--data-dir " + folder);
    // The same code as for a bad script line, with the file named in the error text.
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("absent.tmx"), std::string::npos) << missing.err;
}

// Start-up time to the first frame of the start screen, over a fresh data
// folder each run, headless (one screenshot) and in a window (run under
// xvfb-run). The program marks its own start at static initialisation and says
// when its first frame is done (TUMBLEPLUM_FIRST_FRAME); the benchmark also
// times from its spawn to that line, which adds the exec and the loading of
// the shared libraries. Neither counts the PNG write or the shutdown. Last, the
// window's peak resident memory on the start screen. The peer of the window's
// figure: SDL's bare window, renderer and first shown frame, made in this process.
#include <benchmark/benchmark.h>
#include <SDL.h>
#include <stdio.h>
#include <sys/resource.h>  // wait4: a child's peak memory
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <SDL_image.h>

#include "engine/director/Director.h"
#include "engine/render/PackedPixels.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

// One run: false if the program failed or never said its first frame.
bool runOnce(const std::string& command, double& insideMs, double& fromSpawnMs) {
    const auto start = std::chrono::steady_clock::now();
    FILE* out = popen(command.c_str(), "r");
    if (!out) return false;
    bool seen = false;
    char line[512];
    while (fgets(line, sizeof line, out)) {
        double ms = 0;
        if (!seen && sscanf(line, "first frame: %lf ms after start", &ms) == 1) {
            fromSpawnMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            insideMs = ms;
            seen = true;
        }
    }
    return pclose(out) == 0 && seen;
}

void timeStartup(benchmark::State& state, const std::string& arguments, const char* folderName) {
    const auto folder = std::filesystem::temp_directory_path() / folderName;
    std::filesystem::create_directories(folder);
    const std::string script = (folder / "script.txt").string();
    std::ofstream(script) << "screenshot " << (folder / "first.png").string() << "\nquit\n";
    std::string command = "TUMBLEPLUM_FIRST_FRAME=1 '" + std::string(TUMBLEPLUM_BIN) + "' " + arguments;
    const std::size_t at = command.find("SCRIPT");
    if (at != std::string::npos) command.replace(at, 6, "'" + script + "'");
    double inside = 0, spawn = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(folder / "data");
        double insideMs = 0, spawnMs = 0;
        if (!runOnce(command + " --data-dir '" + (folder / "data").string() + "' 2>&1 >/dev/null", insideMs,
                     spawnMs)) {
            state.SkipWithError("the program failed or drew no frame");
            break;
        }
        state.SetIterationTime(spawnMs / 1000);
        inside += insideMs;
        spawn += spawnMs;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["inside_ms"] = inside / n;
    state.counters["from_spawn_ms"] = spawn / n;
    std::filesystem::remove_all(folder);
}

void BM_StartupToFirstFrameHeadless(benchmark::State& state) {
    timeStartup(state, "--headless --script SCRIPT", "tumbleplum-bench-startup");
}
BENCHMARK(BM_StartupToFirstFrameHeadless)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();

void BM_StartupToFirstFrameWindow(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    timeStartup(state, "--frames 1", "tumbleplum-bench-window");
}
BENCHMARK(BM_StartupToFirstFrameWindow)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();

// The floor under the window's figure, in this process: SDL's video, a window, its
// renderer and one cleared frame shown, as the program makes them, and nothing else.
void BM_BareWindowFirstFrame(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    double total = 0, first = -1;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        SDL_Window* window = SDL_CreateWindow("bench", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 1136,
                                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        SDL_Renderer* renderer =
            window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE) : nullptr;
        if (!renderer) {
            state.SkipWithError("no window renderer");
            break;
        }
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(ms / 1000);
        total += ms;
        if (first < 0) first = ms;
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // The first one also loads the GL driver, as the program's one window does.
    state.counters["first_ms"] = first;
    state.counters["inside_ms"] = total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BareWindowFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();

// The peak resident memory of one run of `command` (its last word runs in place of the shell).
double peakRssMb(const std::string& command) {
    const pid_t child = fork();
    if (child == 0) {
        execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (child < 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

// The window's peak resident memory. Arg 0: its first two seconds on the start screen, the
// peer. Arg 1: bench/memory.script, through the start screen and the map into level 29 and ten
// swaps of cascades (the map prepares the game screen on the way).
void BM_WindowPeakMemory(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    const auto folder = std::filesystem::temp_directory_path() / "tumbleplum-bench-memory";
    const std::string what = state.range(0) == 0 ? std::string("--frames 120")
                                                 : "--fast --script '" + std::string(TUMBLEPLUM_BENCH_DIR) + "/memory.script'";
    const std::string command = "'" + std::string(TUMBLEPLUM_BIN) + "' " + what + " --data-dir '" +
                                (folder / "data").string() + "' >/dev/null 2>&1";
    double peak = 0;
    for (auto _ : state) {
        const double mb = peakRssMb(command);
        if (mb < 0) {
            state.SkipWithError("the program failed");
            break;
        }
        peak = std::max(peak, mb);
    }
    state.counters["peak_rss_mb"] = peak;
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_WindowPeakMemory)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// A screen's first frame in a window pays for its pictures' uploads. The game sheet's frame:
// Arg 0 uploads it from its decoded surface, the peer; Arg 1 from the packed pixels a decode
// ahead leaves, a band at a time.
void BM_WindowFirstUpload(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    std::string path, error;
    tp::FileUtils::getInstance()->resolve("textures/game.png", path, error);
    SDL_Surface* decoded = IMG_Load(path.c_str());
    SDL_Surface* rgba = decoded ? SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (decoded) SDL_FreeSurface(decoded);
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 640, 1136, 0);
    auto renderer = window ? tp::SdlRenderer::createForWindow(window) : nullptr;
    if (!rgba || !renderer) {
        state.SkipWithError(!rgba ? "textures/game.png cannot be read" : "no window renderer");
        return;
    }
    tp::Director* director = tp::Director::getInstance();
    std::vector<double> ms;
    for (auto _ : state) {
        state.PauseTiming();
        director->reset();  // the last frame's scene and texture go first
        tp::Texture::DecodedPixels pixels;
        if (state.range(0) == 0) {
            pixels.surface = SDL_DuplicateSurface(rgba);
        } else {
            pixels.packed = tp::PackedPixels::pack(rgba);
        }
        tp::Texture* texture = tp::Texture::createWithPixels(std::move(pixels));
        texture->setPath("textures/game.png");
        tp::Scene* scene = tp::Scene::create();
        tp::Sprite* sheet = tp::Sprite::createWithTexture(texture);
        sheet->setPosition(320, 568);
        scene->addChild(sheet);
        director->runWithScene(scene);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        director->drawScene(*renderer);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    director->reset();
    renderer.reset();
    SDL_DestroyWindow(window);
    SDL_FreeSurface(rgba);
}
BENCHMARK(BM_WindowFirstUpload)->Arg(0)->Arg(1)->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

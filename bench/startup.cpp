// Start-up time to the first frame of the start screen, over a fresh data
// folder each run, headless (one screenshot) and in a window (run under
// xvfb-run). The program marks its own start at static initialisation and says
// when its first frame is done (TUMBLEPLUM_FIRST_FRAME); the benchmark also
// times from its spawn to that line, which adds the exec and the loading of
// the shared libraries. Neither counts the PNG write or the shutdown. Last, the
// window's peak resident memory on the start screen. The peers of the window's
// figure: SDL's bare window, renderer and first shown frame, made in this process
// (its first one loads the GL driver, as the program does), and the same in a
// fresh process of this program each run (`--bare-window`), timed the program's way.
#include <benchmark/benchmark.h>
#include <SDL.h>
#include <stdio.h>
#include <sys/resource.h>  // wait4: a child's peak memory
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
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

// This process's start, marked as the program marks its own.
const auto kProcessMark = std::chrono::steady_clock::now();

// The window's mean figure of this run, for the peers' ratios (0 until it ran).
double windowInsideMs = 0;

// One run: false if the program failed or never said its first frame; `said` keeps its last line.
bool runOnce(const std::string& command, double& insideMs, double& fromSpawnMs, std::string& said) {
    const auto start = std::chrono::steady_clock::now();
    FILE* out = popen(command.c_str(), "r");
    if (!out) return false;
    bool seen = false;
    char line[512];
    while (fgets(line, sizeof line, out)) {
        said = line;
        double ms = 0;
        if (!seen && sscanf(line, "first frame: %lf ms after start", &ms) == 1) {
            fromSpawnMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            insideMs = ms;
            seen = true;
        }
    }
    const int status = pclose(out);
    if (status != 0) said = "exit status " + std::to_string(status) + ", last said: " + said;
    return status == 0 && seen;
}

// Runs `command` once an iteration, after `beforeEach`, timed from its spawn; sets the counters
// and returns the mean figure from the program's own mark (0 when a run failed).
double timeRuns(benchmark::State& state, const std::string& command, const std::function<void()>& beforeEach,
                const std::string& failure) {
    double inside = 0, spawn = 0;
    for (auto _ : state) {
        beforeEach();
        double insideMs = 0, spawnMs = 0;
        std::string said;
        if (!runOnce(command, insideMs, spawnMs, said)) {
            state.SkipWithError((failure + (": " + said)).c_str());
            return 0;
        }
        state.SetIterationTime(spawnMs / 1000);
        inside += insideMs;
        spawn += spawnMs;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["inside_ms"] = inside / n;
    state.counters["from_spawn_ms"] = spawn / n;
    return inside / n;
}

void timeStartup(benchmark::State& state, const std::string& arguments, const char* folderName) {
    // Of this process alone: another bench_startup on the machine must not clear its data folder.
    const auto folder = std::filesystem::temp_directory_path() / (std::string(folderName) + "-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string script = (folder / "script.txt").string();
    std::ofstream(script) << "screenshot " << (folder / "first.png").string() << "\nquit\n";
    std::string command = "TUMBLEPLUM_FIRST_FRAME=1 '" + std::string(TUMBLEPLUM_BIN) + "' " + arguments;
    const std::size_t at = command.find("SCRIPT");
    if (at != std::string::npos) command.replace(at, 6, "'" + script + "'");
    command += " --data-dir '" + (folder / "data").string() + "' 2>&1 >/dev/null";
    const double inside = timeRuns(
        state, command, [&] { std::filesystem::remove_all(folder / "data"); }, "the program failed or drew no frame");
    if (arguments.find("--headless") == std::string::npos) windowInsideMs = inside;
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
    if (windowInsideMs > 0 && first > 0) state.counters["window_over_first"] = windowInsideMs / first;
}
BENCHMARK(BM_BareWindowFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();

// `--bare-window`: SDL's video, a window, its renderer and one cleared frame shown, then the
// line the program prints at its first frame, timed from this process's own mark.
int bareWindowOnce() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("bench", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 1136,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE) : nullptr;
    if (!renderer) return 1;
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kProcessMark).count();
    std::fprintf(stderr, "first frame: %.2f ms after start\n", ms);
    std::fflush(stderr);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

// The bare window in a process of its own each run: every run loads the GL driver, as every
// start of the program does.
void BM_BareWindowFirstFrameSpawned(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    const std::string command = "'" + std::filesystem::read_symlink("/proc/self/exe").string() +
                                "' --bare-window 2>&1 >/dev/null";
    const double inside = timeRuns(state, command, [] {}, "the bare window failed");
    if (windowInsideMs > 0 && inside > 0) state.counters["window_over_bare"] = windowInsideMs / inside;
}
BENCHMARK(BM_BareWindowFirstFrameSpawned)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();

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
    const auto folder = std::filesystem::temp_directory_path() / ("tumbleplum-bench-memory-" + std::to_string(getpid()));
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

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--bare-window") == 0) return bareWindowOnce();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

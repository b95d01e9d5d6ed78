// Start-up time: the whole program, from process start to the first
// rendered frame of the start screen (headless, one screenshot), over a fresh
// data folder each run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

void BM_StartupToFirstFrameHeadless(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() / "tumbleplum-bench-startup";
    std::filesystem::create_directories(folder);
    const std::string script = (folder / "script.txt").string();
    std::ofstream(script) << "screenshot " << (folder / "first.png").string() << "\nquit\n";
    const std::string command = std::string("'") + TUMBLEPLUM_BIN + "' --headless --data-dir '" +
                                (folder / "data").string() + "' --script '" + script + "' >/dev/null 2>&1";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("the program failed");
            break;
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_StartupToFirstFrameHeadless)->Unit(benchmark::kMillisecond)->Iterations(10);

// The same in a window: needs a display (run under xvfb-run).
void BM_StartupToFirstFrameWindow(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    const auto folder = std::filesystem::temp_directory_path() / "tumbleplum-bench-window";
    std::filesystem::create_directories(folder);
    const std::string command = std::string("'") + TUMBLEPLUM_BIN + "' --frames 1 --data-dir '" +
                                (folder / "data").string() + "' >/dev/null 2>&1";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("the program failed");
            break;
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_StartupToFirstFrameWindow)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();

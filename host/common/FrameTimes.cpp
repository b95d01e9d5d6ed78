/*
 * Collects time samples by phase and prints a summary of them. A frame's phases are added first
 * and endFrame called after, since it reads the newest sample of each phase. The report sorts
 * copies, so the samples stay in the order they were added.
 */
#include "host/common/FrameTimes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <ostream>

namespace {
// How many of the slowest frames the report names.
constexpr std::size_t kSlowFramesShown = 10;
// Indexed by Phase, so the order must follow the enum.
const char* const kNames[FrameTimes::kPhaseCount] = {"update", "draw list", "submit", "frame"};
}  // namespace

void FrameTimes::endFrame(long number) {
    const std::vector<double>& frame = samples_[Frame];
    // Without a fresh Frame sample this would judge the previous frame again. A frame of exactly
    // the budget is not slow.
    if (frame.empty() || frame.back() <= kFrameBudgetMs) return;
    SlowFrame slow{number, {}};
    for (int phase = 0; phase < kPhaseCount; ++phase)
        slow.phases[phase] = samples_[phase].empty() ? 0 : samples_[phase].back();
    slow_.push_back(slow);
}

double FrameTimes::percentile(Phase phase, double p) const {
    std::vector<double> sorted = samples_[phase];
    if (sorted.empty()) return 0;
    std::sort(sorted.begin(), sorted.end());
    // With 5 samples, p50 gives 2.5, rounded up to rank 3, which is index 2.
    const double rank = std::ceil(std::clamp(p, 0.0, 100.0) / 100 * sorted.size());
    // Rank 0, from p = 0, takes the smallest sample; subtracting one from it would leave the
    // range.
    const std::size_t index = rank < 1 ? 0 : static_cast<std::size_t>(rank) - 1;
    return sorted[std::min(index, sorted.size() - 1)];
}

void FrameTimes::print(std::ostream& out) const {
    char line[200];
    for (int phase = 0; phase < kPhaseCount; ++phase) {
        const auto which = static_cast<Phase>(phase);
        const std::vector<double>& s = samples_[phase];
        // Headless nothing is drawn.
        if (s.empty()) continue;
        const double mean = std::accumulate(s.begin(), s.end(), 0.0) / s.size();
        // The 100th percentile lands on the last sorted sample, so it serves as the maximum.
        std::snprintf(line, sizeof line,
                      "frame time %-9s ms: %zu frames, mean %.3f, p50 %.3f, p90 %.3f, p99 %.3f, max %.3f, "
                      "over 16.7 ms %zu",
                      kNames[phase], s.size(), mean, percentile(which, 50), percentile(which, 90),
                      percentile(which, 99), percentile(which, 100),
                      static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](double ms) { return ms > kFrameBudgetMs; })));
        out << line << '\n';
    }
    if (firstFrame_ >= 0) {
        std::snprintf(line, sizeof line, "first frame ms: %.3f (start-up, not in the lines above)", firstFrame_);
        out << line << '\n';
    }
    std::vector<SlowFrame> slowest = slow_;
    std::sort(slowest.begin(), slowest.end(),
              [](const SlowFrame& a, const SlowFrame& b) { return a.phases[Frame] > b.phases[Frame]; });
    // Sorted longest first, so the cut drops the shortest: of 25 slow frames the 10 longest are
    // printed.
    if (slowest.size() > kSlowFramesShown) slowest.resize(kSlowFramesShown);
    for (const SlowFrame& s : slowest) {
        std::snprintf(line, sizeof line, "slow frame %ld: %.3f ms (update %.3f, draw list %.3f, submit %.3f)", s.number,
                      s.phases[Frame], s.phases[Update], s.phases[DrawList], s.phases[Submit]);
        out << line << '\n';
    }
    out.flush();
}

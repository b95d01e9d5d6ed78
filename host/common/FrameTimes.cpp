#include "host/common/FrameTimes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <ostream>

double FrameTimes::percentile(Phase phase, double p) const {
    std::vector<double> sorted = samples_[phase];
    if (sorted.empty()) return 0;
    std::sort(sorted.begin(), sorted.end());
    const double rank = std::ceil(std::clamp(p, 0.0, 100.0) / 100 * sorted.size());
    const std::size_t index = rank < 1 ? 0 : static_cast<std::size_t>(rank) - 1;
    return sorted[std::min(index, sorted.size() - 1)];
}

void FrameTimes::print(std::ostream& out) const {
    static const char* const kNames[kPhaseCount] = {"update", "draw list", "submit", "frame"};
    char line[200];
    for (int phase = 0; phase < kPhaseCount; ++phase) {
        const auto which = static_cast<Phase>(phase);
        const std::vector<double>& s = samples_[phase];
        // Headless nothing is drawn.
        if (s.empty()) continue;
        const double mean = s.empty() ? 0 : std::accumulate(s.begin(), s.end(), 0.0) / s.size();
        std::snprintf(line, sizeof line,
                      "frame time %-9s ms: %zu frames, mean %.3f, p50 %.3f, p90 %.3f, p99 %.3f, max %.3f, "
                      "over 16.7 ms %zu",
                      kNames[phase], s.size(), mean, percentile(which, 50), percentile(which, 90),
                      percentile(which, 99), percentile(which, 100),
                      static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](double ms) { return ms > 1000.0 / 60; })));
        out << line << '\n';
    }
    out.flush();
}

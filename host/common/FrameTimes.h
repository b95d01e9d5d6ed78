// FrameTimes: how long each phase of every frame took, for `--bench`.
//
// Three phases a frame: update (the director's step: timers, actions,
// scene switch), draw list (walking the scene into a DrawList) and submit
// (the renderer draws the list and shows it). Milliseconds of wall clock.
// The process's first frame is start-up (every upload and the first use of
// the drawing states land there; the start-up benchmark times it): it is
// kept apart from the percentiles and printed on its own line.
#pragma once

#include <iosfwd>
#include <vector>

class FrameTimes {
public:
    // Frame: the three phases of one drawn frame together.
    enum Phase { Update, DrawList, Submit, Frame, kPhaseCount };

    void add(Phase phase, double milliseconds) { samples_[phase].push_back(milliseconds); }
    // Closes the drawn frame `number` (0-based, as the loop counts them) whose phases were
    // just added; one past a 60 Hz frame is remembered with its phases.
    void endFrame(long number);
    // The process's first frame, in milliseconds (not a sample).
    void setFirstFrame(double milliseconds) { firstFrame_ = milliseconds; }
    std::size_t count(Phase phase) const { return samples_[phase].size(); }
    // The p-th percentile (0..100, nearest rank) of a phase; 0 with no samples.
    double percentile(Phase phase, double p) const;
    // One line a phase that has samples: their count, mean, p50, p90, p99, max, and how many
    // took longer than a 60 Hz frame (16.7 ms); then the first frame, and the slowest of the
    // frames over 16.7 ms with their numbers and phases.
    void print(std::ostream& out) const;

    static constexpr double kFrameBudgetMs = 1000.0 / 60;

private:
    struct SlowFrame {
        long number;
        double phases[kPhaseCount];
    };
    std::vector<double> samples_[kPhaseCount];
    std::vector<SlowFrame> slow_;
    double firstFrame_ = -1;  // none measured
};

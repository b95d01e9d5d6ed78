// FrameTimes: how long each phase of every frame took, for `--bench`.
//
// Three phases a frame: update (the director's step: timers, actions,
// scene switch), draw list (walking the scene into a DrawList) and submit
// (the renderer draws the list and shows it). Milliseconds of wall clock.
#pragma once

#include <iosfwd>
#include <vector>

class FrameTimes {
public:
    // Frame: the three phases of one drawn frame together.
    enum Phase { Update, DrawList, Submit, Frame, kPhaseCount };

    void add(Phase phase, double milliseconds) { samples_[phase].push_back(milliseconds); }
    std::size_t count(Phase phase) const { return samples_[phase].size(); }
    // The p-th percentile (0..100, nearest rank) of a phase; 0 with no samples.
    double percentile(Phase phase, double p) const;
    // One line a phase that has samples: their count, mean, p50, p90, p99, max, and how many
    // took longer than a 60 Hz frame (16.7 ms).
    void print(std::ostream& out) const;

private:
    std::vector<double> samples_[kPhaseCount];
};

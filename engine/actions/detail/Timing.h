// Time comparisons shared by the interval actions and their containers.
#pragma once

namespace tp::detail {

// Summed float frame times fall a hair short of round durations (120 × 1/60 s
// is just under 2 s), so a boundary counts as reached within this tolerance,
// far below one frame.
inline float timeTolerance(float duration) { return 1e-4f + duration * 1e-5f; }

// The least time that counts as having reached `boundary`, for a boundary asked about often.
inline float reachedFrom(float boundary) { return boundary - timeTolerance(boundary); }

inline bool reached(float time, float boundary) { return time >= reachedFrom(boundary); }

inline float clamp01(float t) { return t < 0 ? 0 : (t > 1 ? 1 : t); }

}  // namespace tp::detail

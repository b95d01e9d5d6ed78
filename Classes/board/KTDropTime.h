// The fall law every falling piece follows: constant downward acceleration of
// 1000 points/s^2 from a given downward speed (points/s; negative is upwards).
#pragma once

#include <cmath>

constexpr float kDropGravity = 1000;   // points per second squared, downwards
constexpr float kDropCellHeight = 76;  // points: the row pitch and a piece's height
constexpr float kDropPieceWidth = 70;  // points
// A straight fall that steps sideways moves at this speed, points per second.
constexpr float kDropSideSpeed = 100;
// The hop that closes a fall: up at this speed (points/s, negative is upwards) and back
// onto the cell in this many seconds.
constexpr float kDropHopSpeed = -100;
constexpr float kDropHopSeconds = 0.2f;

// Seconds to fall one cell from rest, sqrt(2 * 76 / 1000): a slide's step through a pass-through.
inline const float kDropOneCellFromRest = std::sqrt(2 * kDropCellHeight * kDropGravity) / kDropGravity;

// Seconds a piece would have fallen from rest to be `cells` cells down: the lead of a
// queue's later pieces, so they follow one another a cell apart.
inline float dropTimeOfCells(int cells) {
    return std::sqrt(2 * kDropCellHeight * static_cast<float>(cells) / kDropGravity);
}

// Seconds to fall `height` points (>= 0) starting at `startSpeed`:
// (sqrt(v^2 + 2000 h) - v) / 1000. A height the body can never reach (a
// negative one beyond the top of an upward throw) is logged and gives 0.
float getDropTimeOfHeight(float startSpeed, float height);

// Seconds to fall one cell from `startSpeed`: the span of an appearing piece's
// entry and of each cell of its path after it.
inline float appearTime(float startSpeed) { return getDropTimeOfHeight(startSpeed, kDropCellHeight); }

// Points fallen after `seconds` from `startSpeed`: v t + 500 t^2.
inline float dropDistanceAfter(float startSpeed, float seconds) {
    return startSpeed * seconds + 0.5f * kDropGravity * seconds * seconds;
}

#include "Classes/board/LevelRandom.h"

#include <sys/time.h>

namespace {
constexpr uint64_t kMultiplier = 0x5DEECE66DULL;
constexpr uint64_t kIncrement = 0xB;
constexpr uint64_t kMask = (1ULL << 48) - 1;
long nextPinnedSeed = 0;  // main thread only, like every board
}  // namespace

void LevelRandom::seed(long seed) {
    // srand48 keeps the low 32 bits of the seed above the constant 0x330E.
    state_ = ((static_cast<uint64_t>(seed) & 0xFFFFFFFFULL) << 16 | 0x330EULL) & kMask;
}

long LevelRandom::next() {
    state_ = (kMultiplier * state_ + kIncrement) & kMask;
    return static_cast<long>(state_ >> 17);
}

long LevelRandom::clockSeed() {
    if (nextPinnedSeed > 0) return nextPinnedSeed++;
    timeval now{};
    gettimeofday(&now, nullptr);
    return static_cast<long>(now.tv_sec) * 1000 + static_cast<long>(now.tv_usec) / 1000;
}

void LevelRandom::pinClockSeeds(long first) { nextPinnedSeed = first > 0 ? first : 0; }

// LevelRandom: the one random generator of a level.
//
// The 48-bit linear congruential generator of srand48 / lrand48, held in an
// object instead of the C library's global state, so a seed gives the same
// board whatever else in the process draws numbers.
#pragma once

#include <cstdint>

class LevelRandom {
public:
    // Same state as srand48(seed).
    void seed(long seed);
    // The next number in [0, 2^31), as lrand48() would give it.
    long next();
    // The seed from the clock used when a level gives none: ms since the epoch.
    static long clockSeed();
    // Makes clockSeed give first, first + 1, ... instead (a recorded session and
    // its replay build the same boards); 0 goes back to the clock.
    static void pinClockSeeds(long first);

private:
    uint64_t state_ = 0x1234ABCD330EULL;  // what lrand48 starts from unseeded
};

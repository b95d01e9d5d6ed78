// LevelRandom gives the very numbers srand48 / lrand48 give, without sharing their state.
#include "Classes/board/LevelRandom.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace {

TEST(LevelRandomTest, MatchesTheCLibraryGeneratorForTheSameSeed) {
    // The seeds include a negative one and one wider than 32 bits, so the cut to srand48's 32 seed
    // bits is compared too.
    for (long seed : {1L, 7L, 3249L, 32232L, 1766000000123L, -5L}) {
        LevelRandom random;
        random.seed(seed);
        srand48(seed);
        for (int i = 0; i < 200; ++i) ASSERT_EQ(random.next(), lrand48()) << "seed " << seed << " draw " << i;
    }
}

TEST(LevelRandomTest, OtherDrawsInTheProcessDoNotDisturbIt) {
    LevelRandom a, b;
    a.seed(7);
    b.seed(7);
    for (int i = 0; i < 50; ++i) {
        srand48(i);
        (void)lrand48();
        // With shared state the two would take turns on one sequence and differ.
        ASSERT_EQ(a.next(), b.next());
    }
}

}  // namespace

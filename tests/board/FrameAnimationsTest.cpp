// The board's kept frame animations play exactly what KTHelper::getAnimate
// builds, for each of the board's animations and for one whose frames are
// missing, and a kept animation is not handed out for another key.
#include <gtest/gtest.h>

#include "BoardTestSupport.h"
#include "Classes/board/FrameAnimations.h"
#include "Classes/web/KTHelper.h"
#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"

namespace boardtest {
namespace {

class FrameAnimationsTest : public BoardFixture {};

void expectSameAnimation(tp::Animate* kept, tp::Animate* built, const char* what) {
    ASSERT_NE(kept, nullptr) << what;
    ASSERT_NE(built, nullptr) << what;
    EXPECT_EQ(kept->getAnimation()->getFrames(), built->getAnimation()->getFrames()) << what;
    EXPECT_FLOAT_EQ(kept->getAnimation()->getDelayPerFrame(), built->getAnimation()->getDelayPerFrame()) << what;
    EXPECT_FLOAT_EQ(kept->getDuration(), built->getDuration()) << what;
    EXPECT_EQ(kept->getAnimation()->getRestoreOriginalFrame(), built->getAnimation()->getRestoreOriginalFrame());
}

TEST_F(FrameAnimationsTest, EveryRunPlaysWhatGetAnimateBuilds) {
    struct Case {
        const char* format;
        int first, last;
        float seconds;
    };
    const Case cases[] = {
        {"basecrush/%06d.png", 1, 12, 0.5f}, {"same%d.png", 1, 6, 0.3f},  {"3plus3_%d.png", 1, 10, 0.8f},
        {"light%d.png", 1, 6, 1.0f},         {"wrapper%d.png", 1, 8, 1.2f}, {"bomb%d.png", 2, 10, 1.2f},
        {"nosuchframe%d.png", 1, 3, 0.3f},  // no frame at all: an empty animation of no length, as getAnimate's
    };
    FrameAnimations animations;
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            tp::Animate* kept = animations.animate(c.format, c.first, c.last, c.seconds);
            tp::Animate* built = KTHelper::getAnimate(c.format, static_cast<unsigned char>(c.first),
                                                      static_cast<unsigned char>(c.last), c.seconds, false);
            expectSameAnimation(kept, built, c.format);
        }
    }
    // Each run has its own Animate (an action runs on one node at a time) over the same frames.
    tp::Animate* a = animations.animate("same%d.png", 1, 6, 0.3f);
    tp::Animate* b = animations.animate("same%d.png", 1, 6, 0.3f);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->getAnimation(), b->getAnimation());
}

TEST_F(FrameAnimationsTest, AnotherRangeOrLengthIsAnotherAnimation) {
    FrameAnimations animations;
    tp::Animate* whole = animations.animate("light%d.png", 1, 6, 1.0f);
    tp::Animate* part = animations.animate("light%d.png", 2, 4, 1.0f);
    tp::Animate* slower = animations.animate("light%d.png", 1, 6, 2.0f);
    ASSERT_TRUE(whole && part && slower);
    EXPECT_EQ(whole->getAnimation()->getFrames().size(), 6u);
    EXPECT_EQ(part->getAnimation()->getFrames().size(), 3u);
    EXPECT_FLOAT_EQ(whole->getDuration(), 1.0f);
    EXPECT_FLOAT_EQ(slower->getDuration(), 2.0f);
}

}  // namespace
}  // namespace boardtest

/*
 * Checks the easing wrappers, which change the progress an inner action is given while leaving its
 * duration alone. The formula tests go through easedAt(), which starts, updates and stops an
 * action by hand, so a value can be read at any point without running frames. The duration test
 * runs an eased move on the node frame by frame instead, and the rest cover reversing, cloning and
 * a null inner action.
 */
#include "engine/actions/Ease.h"

#include <gtest/gtest.h>

#include <functional>

#include "ActionTestSupport.h"
#include "engine/actions/Move.h"

using namespace tp;
using actiontest::ActionTest;

namespace {

// Adds nothing to the base fixture; it gives these tests their own suite name.
class EaseTest : public ActionTest {};

// The eased value, read through a 100-point MoveBy so the whole chain is exercised.
float easedAt(Node* node, ActionInterval* ease, float t) {
    // The move is relative, so it has to start from x = 0 for x / 100 to be the eased fraction.
    // The same action can be started again after stop(), which the formula test relies on by
    // calling this three times per case.
    node->setPosition(0, 0);
    ease->startWithTarget(node);
    ease->update(t);
    const float value = node->getPositionX() / 100;
    ease->stop();
    return value;
}

TEST_F(EaseTest, FormulasGiveTheirKnownValues) {
    using Make = std::function<ActionInterval*(ActionInterval*)>;
    // In-out at rate r is (2t)^r / 2 in the first half and its mirror image in the second: rate 2
    // at 0.25 gives 0.5² / 2 = 0.125, and at 0.75 gives 1 - 0.125 = 0.875. Out at rate 2 is the
    // square root, so 0.25 gives 0.5.
    struct Case {
        const char* name;
        Make make;
        float t;
        float expected;
    } cases[] = {
        {"in-out 2 at a quarter", [](ActionInterval* a) { return EaseInOut::create(a, 2); }, 0.25f, 0.125f},
        {"in-out 2 at the middle", [](ActionInterval* a) { return EaseInOut::create(a, 2); }, 0.5f, 0.5f},
        {"in-out 2 at three quarters", [](ActionInterval* a) { return EaseInOut::create(a, 2); }, 0.75f, 0.875f},
        {"in-out 3 at a quarter", [](ActionInterval* a) { return EaseInOut::create(a, 3); }, 0.25f, 0.0625f},
        {"in 2 at the middle", [](ActionInterval* a) { return EaseIn::create(a, 2); }, 0.5f, 0.25f},
        {"in 3 at the middle", [](ActionInterval* a) { return EaseIn::create(a, 3); }, 0.5f, 0.125f},
        {"out 2 at a quarter", [](ActionInterval* a) { return EaseOut::create(a, 2); }, 0.25f, 0.5f},
        {"sine in at the middle", [](ActionInterval* a) { return EaseSineIn::create(a); }, 0.5f, 0.29289f},
        {"sine out at the middle", [](ActionInterval* a) { return EaseSineOut::create(a); }, 0.5f, 0.70711f},
        {"sine in-out at a quarter", [](ActionInterval* a) { return EaseSineInOut::create(a); }, 0.25f, 0.14645f},
        {"back out overshoots", [](ActionInterval* a) { return EaseBackOut::create(a); }, 0.6f, 1.09935f},
        {"back in dips below 0", [](ActionInterval* a) { return EaseBackIn::create(a); }, 0.2f, -0.04645f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ActionInterval* ease = c.make(MoveBy::create(1, Vec2(100, 0)));
        EXPECT_NEAR(easedAt(node, ease, c.t), c.expected, 1e-4);
        // Whatever the curve does between, it must meet 0 and 1 at the ends, or an eased move
        // would jump at its start or miss its target.
        EXPECT_NEAR(easedAt(node, ease, 0), 0, 1e-6);
        EXPECT_NEAR(easedAt(node, ease, 1), 1, 1e-6);
    }
}

TEST_F(EaseTest, AnEasedActionKeepsItsInnerDurationAndEndsOnTime) {
    node->runAction(EaseInOut::create(MoveTo::create(0.5f, Vec2(-20, 0)), 2));
    // 15 steps are half of 0.5 s, where the in-out curve crosses one half, so x is -10; the 15
    // steps left complete the 30.
    frames(15);
    EXPECT_NEAR(node->getPositionX(), -10, 1e-3);
    EXPECT_EQ(framesUntilIdle(node), 15);
    EXPECT_FLOAT_EQ(node->getPositionX(), -20);
}

TEST_F(EaseTest, ReverseAndCloneKeepTheShape) {
    auto* easeIn = EaseIn::create(MoveBy::create(1, Vec2(100, 0)), 2);
    auto* back = easeIn->reverse();
    ASSERT_NE(back, nullptr);
    // The reversed move covers -100, so it starts from where the forward one would have ended.
    node->setPosition(100, 0);
    back->startWithTarget(node);
    back->update(0.25f);
    // Eased out at rate 2 the reversed move is half done at a quarter of its time.
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3);
    back->stop();
    EXPECT_NEAR(easedAt(node, easeIn->clone(), 0.5f), 0.25f, 1e-5);
    // The inner MoveTo cannot be reversed, and the wrapper passes that on as null.
    EXPECT_EQ(EaseIn::create(MoveTo::create(1, Vec2()), 2)->reverse(), nullptr);
}

TEST_F(EaseTest, ANullInnerActionYieldsNull) {
    EXPECT_EQ(EaseIn::create(nullptr, 2), nullptr);
    EXPECT_EQ(EaseBackOut::create(nullptr), nullptr);
}

}  // namespace

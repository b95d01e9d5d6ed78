/*
 * Plays frame animations on a sprite in steps of 1/60 s and checks which frame is displayed. The
 * fixture cuts six frames from one texture, gives five of them to the animations as the strip and
 * keeps the sixth as the sprite's own, so shown() can turn the display into a number. A test runs
 * an action, advances time with frames() and compares shown() with the index that time calls for.
 * The fixture holds a reference to every frame and to the sprite until TearDown.
 */
#include "engine/actions/Animate.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ActionTestSupport.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/scene/Sprite.h"

using namespace tp;
using actiontest::ActionTest;

namespace {

// A strip of five 10 × 10 frames cut from one texture, plus the sprite's own frame.
class AnimateTest : public ActionTest {
protected:
    void SetUp() override {
        ActionTest::SetUp();
        // At 60 × 10 pixels the surface holds six cells of 10 × 10: cells 0 to 4 form the strip,
        // and cell 5, from x = 50, becomes the sprite's own frame.
        Texture* texture = Texture::createWithSurface(SDL_CreateRGBSurfaceWithFormat(0, 60, 10, 32, SDL_PIXELFORMAT_RGBA32));
        ASSERT_NE(texture, nullptr);
        for (int i = 0; i < 6; ++i) {
            SpriteFrame* frame = SpriteFrame::createWithTexture(texture, Rect(10.0f * i, 0, 10, 10));
            frame->retain();
            (i == 5 ? own : strip.emplace_back()) = frame;
        }
        sprite = Sprite::createWithSpriteFrame(own);
        sprite->retain();
        // The sprite is given no parent here, so its enter call is made by hand; TearDown makes
        // the matching exit and cleanup calls before dropping the reference.
        sprite->onEnter();
    }
    void TearDown() override {
        sprite->onExit();
        sprite->cleanup();
        sprite->release();
        for (SpriteFrame* f : strip) f->release();
        own->release();
        ActionTest::TearDown();
    }
    // Index in the strip of the frame shown, 5 for the sprite's own, -1 for another.
    int shown() const {
        for (std::size_t i = 0; i < strip.size(); ++i)
            if (sprite->isFrameDisplayed(strip[i])) return static_cast<int>(i);
        return sprite->isFrameDisplayed(own) ? 5 : -1;
    }

    std::vector<SpriteFrame*> strip;
    SpriteFrame* own = nullptr;
    Sprite* sprite = nullptr;
};

TEST_F(AnimateTest, EachFrameShowsFromItsOwnStartAndTheLastOneStays) {
    // Five frames of 0.1 s (6 frames at 60 Hz each).
    sprite->runAction(Animate::create(Animation::create(strip, 0.1f)));
    // Six steps make exactly 0.1 s, so frame 5 still shows 0 and frame 6 already shows 1. Frame 30
    // is the end at 0.5 s, and frame 40 proves the last picture stays afterwards.
    struct Sample {
        int frame;
        int shown;
    } table[] = {{1, 0}, {5, 0}, {6, 1}, {11, 1}, {12, 2}, {24, 4}, {29, 4}, {30, 4}, {40, 4}};
    int at = 0;
    for (const Sample& s : table) {
        // frames() takes a number of steps to add, so the table must be in ascending order.
        frames(s.frame - at);
        at = s.frame;
        EXPECT_EQ(shown(), s.shown) << "frame " << s.frame;
    }
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, RestoringTheOriginalFrameAppliesWhenFinishedOrStopped) {
    sprite->runAction(Animate::create(Animation::create(strip, 0.1f, true)));
    frames(29);
    EXPECT_EQ(shown(), 4);
    frames(1);
    EXPECT_EQ(shown(), 5);

    Action* running = sprite->runAction(Animate::create(Animation::create(strip, 0.1f, true)));
    // 13 steps are about 0.217 s, inside the third picture's span of 0.2 to 0.3 s.
    frames(13);
    EXPECT_EQ(shown(), 2);
    sprite->stopAction(running);
    EXPECT_EQ(shown(), 5);
}

TEST_F(AnimateTest, ForEverItStartsAgainFromTheFirstFrame) {
    sprite->runAction(RepeatForever::create(Animate::create(Animation::create(strip, 0.1f))));
    // The next round starts on the frame the last one ends.
    frames(29);
    EXPECT_EQ(shown(), 4);
    frames(1);
    EXPECT_EQ(shown(), 0);
    frames(29);
    EXPECT_EQ(shown(), 4);
    // Step 60 closes the second round; a step lost or gained per round would show here.
    frames(1);
    EXPECT_EQ(shown(), 0) << "the period is five frames of 0.1 s";
}

TEST_F(AnimateTest, ReverseAndCloneKeepTheTiming) {
    auto* animate = Animate::create(Animation::create(strip, 0.1f));
    animate->retain();  // only cloned below, never run
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.5f);
    Animate* back = animate->reverse();
    EXPECT_FLOAT_EQ(back->getDuration(), 0.5f);
    sprite->runAction(back);
    // The reversed strip opens on picture 4, and 29 steps later it ends on picture 0.
    frames(1);
    EXPECT_EQ(shown(), 4);
    frames(29);
    EXPECT_EQ(shown(), 0);
    sprite->runAction(animate->clone());
    frames(12);
    EXPECT_EQ(shown(), 2);
    animate->release();
}

TEST_F(AnimateTest, AMissingFrameOrANonSpriteTargetIsAnErrorNotACrash) {
    std::vector<std::string> errors;
    setLogSink([&](LogLevel level, const std::string& line) {
        if (level == LogLevel::Error) errors.push_back(line);
    });
    std::vector<SpriteFrame*> holed = strip;
    holed[2] = nullptr;
    // A single null entry fails the whole animation, and the message counts it from 0.
    EXPECT_EQ(Animation::create(holed, 0.1f), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("frame 2 of 5 is missing"), std::string::npos) << errors[0];
    EXPECT_EQ(Animate::create(nullptr), nullptr);
    EXPECT_EQ(errors.size(), 2u) << "the assertion line";

    node->runAction(Animate::create(Animation::create(strip, 0.1f)));
    // The 40 steps may add only one error line, so the wrong target is reported once and not on
    // each step.
    frames(40);
    setLogSink(nullptr);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[2].find("not a sprite"), std::string::npos) << errors[2];
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << "it still ends on time";
}

}  // namespace

// The frame loop every host shares, in-process over the real start-up: trips
// to the background, and what the window system says before the first frame.
#include "host/common/HostLoop.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "Classes/data/PlayData.h"
#include "Classes/shell/AppDelegate.h"
#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"

using namespace tp;

namespace {

constexpr float kFrame = 1.0f / 60;

int countOf(AudioRecord::Kind kind) {
    int n = 0;
    for (const AudioRecord& r : AudioEngine::getInstance()->getRecorder().records())
        if (r.kind == kind) ++n;
    return n;
}

// One application per process, as on the phone.
class HostLoopTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { AppDelegate::surfaceCreated(640, 1136); }
    void SetUp() override { AudioEngine::getInstance()->getRecorder().clear(); }
};

}  // namespace

TEST_F(HostLoopTest, WindowEventsBeforeTheFirstFrameAreNoTripToTheBackground) {
    // X11 hides and shows a window while SDL makes it.
    HostLoop loop;
    loop.setBackground(true);
    loop.setBackground(false);
    const unsigned long before = Director::getInstance()->getTotalFrames();
    loop.frame(kFrame);
    EXPECT_FALSE(loop.isBackground());
    EXPECT_TRUE(Director::getInstance()->isAnimating());
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), before + 1);
    EXPECT_EQ(countOf(AudioRecord::Kind::PauseMusic), 0);
    // Coming back would have made the player record (and its sender thread) on frame 1.
    EXPECT_EQ(PlayData::dataIfCreated(), nullptr);
}

TEST_F(HostLoopTest, AWindowStillHiddenAtTheFirstFrameStartsInTheBackground) {
    HostLoop loop;
    loop.setBackground(true);
    loop.setBackground(false);
    loop.setBackground(true);
    loop.frame(kFrame);
    EXPECT_TRUE(loop.isBackground());
    EXPECT_EQ(loop.frames(), 0);
    EXPECT_FALSE(Director::getInstance()->isAnimating());
    EXPECT_EQ(countOf(AudioRecord::Kind::PauseMusic), 1);
    loop.setBackground(false);
    EXPECT_TRUE(Director::getInstance()->isAnimating());
}

TEST_F(HostLoopTest, AfterTheFirstFrameHidingIsATripAndItsFramesDoNotCount) {
    HostLoop loop;
    loop.frame(kFrame);
    const unsigned long before = Director::getInstance()->getTotalFrames();
    for (bool background : {true, true, false, false}) {
        loop.setBackground(background);
        loop.frame(kFrame);
    }
    // Two frames ran, the two in the background did not; one pause, one return.
    EXPECT_EQ(loop.frames(), 3);
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), before + 2);
    EXPECT_EQ(countOf(AudioRecord::Kind::PauseMusic), 1);
    EXPECT_TRUE(Director::getInstance()->isAnimating());
}

/*
 * Checks how the Director maps screen pixels to design space, steps the scheduler, and switches
 * scenes directly or through a cross-fade. The tests call mainLoop by hand, one call per frame,
 * and read the effects from counters in ProbeScene or in captured locals. A scene change is only
 * asked for by replaceScene and happens in a later mainLoop, so the checks before and after that
 * call differ. All tests share the singleton Director, which is reset around each one.
 */
#include "engine/director/Director.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/director/Scheduler.h"
#include "engine/director/TransitionScene.h"
#include "engine/scene/Scene.h"

using namespace tp;

namespace {

class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override { Director::getInstance()->reset(); }
    void TearDown() override { Director::getInstance()->reset(); }
    Director* director = Director::getInstance();
};

// Records its own enter / exit calls.
class ProbeScene : public Scene {
public:
    static ProbeScene* create() {
        auto* s = new ProbeScene;
        return createWith(s, s->init());
    }
    // The count goes up after the base class has done its work. Reading a counter once the
    // director has dropped the scene needs a reference of the test's own, hence the retain and
    // release pairs below.
    void onEnter() override { Scene::onEnter(); ++entered; }
    void onExit() override { Scene::onExit(); ++exited; }
    int entered = 0, exited = 0;
};

}  // namespace

TEST_F(DirectorTest, NoBorderCoversEveryScreenAndCropsTheExcess) {
    struct Case {
        Size frame;
        float scale;  // the larger of width / 640 and height / 1136
    };
    // For 768x1024 the ratios are 768 / 640 = 1.2 and 1024 / 1136 = 0.90, so the scale is 1.2. The
    // full width of 640 shows, the visible height is 1024 / 1.2 = 853.3, and the visible origin
    // sits at y = 141.3.
    const Case cases[] = {
        {{640, 1136}, 1.0f},
        {{1080, 1920}, 1920.0f / 1136},  // taller than the design: the sides are cropped
        {{768, 1024}, 1.2f},             // wider: top and bottom are cropped
        {{1536, 2048}, 2.4f},
    };
    for (const Case& c : cases) {
        director->setFrameSize(c.frame);
        director->setDesignResolutionSize(Size(640, 1136), ResolutionPolicy::NoBorder);
        EXPECT_FLOAT_EQ(director->getScaleX(), c.scale) << c.frame.width << "x" << c.frame.height;
        EXPECT_FLOAT_EQ(director->getScaleY(), c.scale);
        const Size visible = director->getVisibleSize();
        EXPECT_NEAR(visible.width, std::min(640.0f, c.frame.width / c.scale), 1e-3);
        EXPECT_NEAR(visible.height, std::min(1136.0f, c.frame.height / c.scale), 1e-3);
        // The visible part is centred, and every pixel of the frame shows design area.
        const Vec2 origin = director->getVisibleOrigin();
        EXPECT_NEAR(origin.x, (640 - visible.width) / 2, 1e-3);
        EXPECT_NEAR(origin.y, (1136 - visible.height) / 2, 1e-3);
        // Pixel y grows downwards and design y upwards, so pixel (0, 0) has the largest visible y.
        // That is why the y bounds for the two corners are the reverse of the x bounds.
        const Vec2 topLeft = director->pixelToDesign(Vec2(0, 0));
        const Vec2 bottomRight = director->pixelToDesign(Vec2(c.frame.width, c.frame.height));
        EXPECT_GE(topLeft.x, -1e-3);
        EXPECT_LE(topLeft.y, 1136 + 1e-3);
        EXPECT_LE(bottomRight.x, 640 + 1e-3);
        EXPECT_GE(bottomRight.y, -1e-3);
        const Vec2 centre = director->pixelToDesign(Vec2(c.frame.width / 2, c.frame.height / 2));
        EXPECT_NEAR(centre.x, 320, 1e-3);
        EXPECT_NEAR(centre.y, 568, 1e-3);
    }
}

TEST_F(DirectorTest, PixelsAndDesignPointsRoundTripWithYFlipped) {
    director->setFrameSize(Size(320, 568));
    director->setDesignResolutionSize(Size(640, 1136), ResolutionPolicy::NoBorder);
    // The frame is half the design size, so the scale is 0.5 and the design origin lands on the
    // bottom edge, 1136 * 0.5 = 568.
    EXPECT_EQ(director->designToPixel(Vec2(0, 0)), Vec2(0, 568));
    EXPECT_EQ(director->pixelToDesign(Vec2(0, 0)), Vec2(0, 1136));
    const Vec2 p(123, 456);
    const Vec2 back = director->pixelToDesign(director->designToPixel(p));
    EXPECT_NEAR(back.x, p.x, 1e-3);
    EXPECT_NEAR(back.y, p.y, 1e-3);
}

TEST_F(DirectorTest, StoppedFrameLoopAdvancesNothing) {
    int calls = 0;
    // The counter's own address doubles as the update's target.
    director->getScheduler()->scheduleUpdate([&](float) { ++calls; }, &calls, 0, false);
    director->mainLoop(1.0f / 60);
    director->stopAnimation();
    director->mainLoop(1.0f / 60);
    EXPECT_EQ(calls, 1);
    director->startAnimation();
    director->mainLoop(1.0f / 60);
    EXPECT_EQ(calls, 2);
}

TEST_F(DirectorTest, ReplaceSceneTakesEffectAtTheNextFrame) {
    auto* first = ProbeScene::create();
    director->runWithScene(first);
    EXPECT_EQ(director->getRunningScene(), first);
    EXPECT_EQ(first->entered, 1);
    first->retain();
    auto* second = ProbeScene::create();
    director->replaceScene(second);
    // The request alone must leave the old scene running, so code later in the same frame still
    // has its scene.
    EXPECT_EQ(director->getRunningScene(), first);
    director->mainLoop(1.0f / 60);
    EXPECT_EQ(director->getRunningScene(), second);
    EXPECT_EQ(first->exited, 1);
    EXPECT_EQ(second->entered, 1);
    first->release();
}

TEST_F(DirectorTest, CrossFadeRunsForItsDurationWithTouchesHeldBack) {
    auto* first = ProbeScene::create();
    director->runWithScene(first);
    first->retain();
    auto* second = ProbeScene::create();
    second->retain();
    director->replaceScene(TransitionCrossFade::create(0.2f, second));
    director->mainLoop(1.0f / 60);  // the transition starts; both scenes are entered
    EXPECT_EQ(second->entered, 1);
    EXPECT_EQ(first->exited, 0);
    EXPECT_FALSE(director->areTouchesEnabled());
    int frames = 1;
    // The limit of 100 ends the test with a failed count if the fade never hands over, rather than
    // looping for ever.
    while (director->getRunningScene() != second && frames < 100) {
        director->mainLoop(1.0f / 60);
        ++frames;
    }
    // 0.2 s is 12 frames of running (the first one included), then the frame that hands over.
    EXPECT_EQ(frames, 13);
    EXPECT_EQ(first->exited, 1);
    // The incoming scene was entered when the fade began; the handover must not enter it a second
    // time.
    EXPECT_EQ(second->entered, 1);
    EXPECT_TRUE(director->areTouchesEnabled());
    first->release();
    second->release();
}

TEST_F(DirectorTest, StepsPerFrameRunTheSameStepsInFewerFramesAndStopAtASceneChange) {
    // A timer and a per-frame update log their calls with the dt they saw; four steps a frame
    // give the same log as four frames, and the frame count is a quarter.
    struct Log {
        std::vector<std::pair<char, float>> calls;
    };
    // Runs a fresh director for the given steps and frames and returns the log of calls. The reset
    // gives both runs the same starting point, without which timers and totals would carry over.
    auto record = [](int steps, int frames) {
        Director* d = Director::getInstance();
        d->reset();
        d->setStepsPerFrame(steps);
        Log log;
        d->getScheduler()->scheduleUpdate([&log](float dt) { log.calls.push_back({'u', dt}); }, &log, 0, false);
        d->getScheduler()->schedule([&log](float dt) { log.calls.push_back({'t', dt}); }, &log.calls, 0.05f,
                                    Scheduler::kRepeatForever, 0, false, "tick");
        for (int i = 0; i < frames; ++i) d->mainLoop(1.0f / 60);
        // Frames count mainLoop calls, while elapsed time counts steps: 4 steps in 6 frames and 1
        // step in 24 frames both come to 0.4 s.
        EXPECT_EQ(d->getTotalFrames(), static_cast<unsigned long>(frames));
        EXPECT_NEAR(d->getElapsedTime(), steps * frames / 60.0, 1e-6);
        return log.calls;
    };
    // The pairs are compared exactly, so kind, order and dt must all match. Passing one large dt
    // per frame instead of four small ones would fail.
    EXPECT_EQ(record(4, 6), record(1, 24));
    // The last run's callbacks hold a reference to a log that no longer exists, so the director
    // has to be reset before mainLoop is called again.
    director->reset();
    EXPECT_EQ(director->getStepsPerFrame(), 1);
    // Zero steps would freeze the game, so the lowest value kept is 1.
    director->setStepsPerFrame(0);
    EXPECT_EQ(director->getStepsPerFrame(), 1);

    // A step that replaces the scene ends the frame's steps: the old scene sees no more.
    auto* first = ProbeScene::create();
    director->runWithScene(first);
    auto* second = ProbeScene::create();
    second->retain();
    int steps = 0;
    director->getScheduler()->scheduleUpdate(
        [&](float) {
            // The equality makes the request once only, although the update goes on counting in
            // later frames.
            if (++steps == 2) director->replaceScene(second);
        },
        &steps, 0, false);
    director->setStepsPerFrame(4);
    director->mainLoop(1.0f / 60);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(director->getRunningScene(), first);
    director->mainLoop(1.0f / 60);
    EXPECT_EQ(director->getRunningScene(), second);
    // The update is keyed to a local and not to either scene, so it lives through the change: 2
    // steps in the first frame plus 4 in the second.
    EXPECT_EQ(steps, 6);
    second->release();
}

// The application object in-process: start-up order, background and foreground.
#include "Classes/shell/AppDelegate.h"

#include <gtest/gtest.h>

#include "Classes/data/PlayData.h"
#include "Classes/frontend/KTUILayer.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/NotificationCenter.h"
#include "engine/director/Director.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Scene.h"

using namespace tp;

namespace {

// Drives the application through its own entry points and reads the results from the director, the
// notification center and the audio recorder. The suite starts the application once, so the tests
// share its director, running scene and settings, and what one test leaves behind the next one
// sees. This helper counts the recorded audio requests of one kind, which covers a single round
// only if the recorder was cleared just before.
int countOf(AudioRecord::Kind kind) {
    int n = 0;
    for (const AudioRecord& r : AudioEngine::getInstance()->getRecorder().records())
        if (r.kind == kind) ++n;
    return n;
}

// One application per process, as on the phone: started once for every test here.
class Lifecycle : public ::testing::Test {
protected:
    // The first call starts the application; a later one, as in the recreated surface test, must
    // find it running and keep it.
    static void SetUpTestSuite() { AppDelegate::surfaceCreated(1080, 1920); }
    AppDelegate* app() { return static_cast<AppDelegate*>(Application::getInstance()); }
};

}  // namespace

TEST_F(Lifecycle, StartUpLeavesTheStartScreenRunningAtTheDesignResolution) {
    Director* director = Director::getInstance();
    EXPECT_TRUE(director->hasView());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    EXPECT_EQ(director->getDesignResolutionSize(), Size(640, 1136));
    // 1080 / 640 is 1.6875 but 1920 / 1136 is about 1.690, so equal scales show that one factor
    // serves both axes and the picture is not stretched.
    EXPECT_FLOAT_EQ(director->getScaleX(), director->getScaleY());
    Scene* scene = director->getRunningScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    auto* start = dynamic_cast<KTUILayer*>(scene->getChildren()[0]);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->getLayerTag(), UI_START);
    EXPECT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName("taptostart.png"), nullptr);
}

TEST_F(Lifecycle, ARecreatedSurfaceRebuildsGraphicsWithoutASecondApplication) {
    AppDelegate* before = app();
    int notified = 0;
    // Only the address matters: it identifies the observer when it is removed.
    int target = 0;
    NotificationCenter::getInstance()->addObserver(&target, "event_come_to_foreground",
                                                   [&](Ref*) { ++notified; });
    Scene* running = Director::getInstance()->getRunningScene();
    AppDelegate::surfaceCreated(1080, 1920);
    // The callback refers to a local counter, so it must be gone before the test returns.
    NotificationCenter::getInstance()->removeAllObservers(&target);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(app(), before);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), running);
}

TEST_F(Lifecycle, MusicComesBackFromTheBackgroundOnlyWhenTheSettingIsOn) {
    struct Case { bool music; int resumes; };
    for (const Case c : {Case{false, 0}, Case{true, 1}}) {
        PlayData::data()->setSoundTag(c.music);
        AudioEngine::getInstance()->getRecorder().clear();
        app()->applicationDidEnterBackground();
        EXPECT_FALSE(Director::getInstance()->isAnimating());
        // The pause is asked for in both cases; the setting decides only about the resume.
        EXPECT_EQ(countOf(AudioRecord::Kind::PauseMusic), 1);
        app()->applicationWillEnterForeground();
        EXPECT_TRUE(Director::getInstance()->isAnimating());
        EXPECT_EQ(countOf(AudioRecord::Kind::ResumeMusic), c.resumes) << "music " << c.music;
    }
}

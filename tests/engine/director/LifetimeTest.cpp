// Nodes and scenes that go away while their timers, actions or a cross-fade
// still run: nothing of theirs fires afterwards. Under ASan a call-back that
// reaches a freed node aborts the test.
#include <gtest/gtest.h>

#include <string>

#include "engine/actions/Actions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionScene.h"
#include "engine/scene/Scene.h"

using namespace tp;

namespace {

constexpr float kFrame = 1.0f / 60;

class LifetimeTest : public ::testing::Test {
protected:
    // One frame runs after the scene is set, so every test begins with root already running. No
    // reference to root is taken: the pointer may be used only while the director still holds the
    // scene.
    void SetUp() override {
        director->reset();
        root = Scene::create();
        director->runWithScene(root);
        frames(1);
    }
    void TearDown() override { director->reset(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) director->mainLoop(kFrame);
    }
    Director* director = Director::getInstance();
    Scene* root = nullptr;
};

// A node whose call-backs read its own members, as game nodes do.
class Probe : public Node {
public:
    // The counter pointer is set before init and belongs to the test, so the count can still be
    // read after the node is freed.
    static Probe* create(int* fired) {
        auto* p = new Probe;
        p->fired_ = fired;
        return createWith(p, p->init());
    }
    void hit() { ++*fired_; }

private:
    int* fired_ = nullptr;
};

TEST_F(LifetimeTest, ANodeDestroyedWithTimersPendingFiresNoneOfThem) {
    // The removal can come from outside the loop, from a timer in the middle of the scheduler's
    // pass, or from an action in the middle of the action pass. The last two destroy the node
    // while its own callback is on the stack.
    enum class When { Outside, InsideItsOwnTimer, InsideItsOwnAction };
    for (const int count : {1, 2, 3, 5}) {
        for (const When when : {When::Outside, When::InsideItsOwnTimer, When::InsideItsOwnAction}) {
            for (const bool cleanup : {false, true}) {
                SCOPED_TRACE(testing::Message() << count << " timers, destroyed " << static_cast<int>(when)
                                                << (cleanup ? " with cleanup" : " by its destructor"));
                int fired = 0;
                Probe* probe = Probe::create(&fired);
                root->addChild(probe);
                for (int k = 0; k < count; ++k) {
                    // The one-shot timers are due on the third frame, after the node has gone, so
                    // a single one left behind would be counted. The repeating ones are due each
                    // frame and test removal of timers that are ready to fire.
                    probe->scheduleOnce([probe](float) { probe->hit(); }, 3 * kFrame, "once" + std::to_string(k));
                    probe->schedule([probe](float) { probe->hit(); }, kFrame, "every" + std::to_string(k));
                }
                // The removal comes first: a timer added now fires before the others, which wait a frame.
                auto destroy = [probe, cleanup] { probe->removeFromParent(cleanup); };
                if (when == When::Outside) {
                    destroy();
                } else if (when == When::InsideItsOwnTimer) {
                    // The lambda holds copies of the node pointer and the flag, so it does not
                    // depend on the loop's local variables.
                    probe->scheduleOnce([destroy](float) { destroy(); }, 0, "destroy");
                } else {
                    probe->runAction(CallFunc::create(destroy));
                }
                fired = 0;
                frames(1);
                // The destroying frame may run what was already due before it.
                const int beforeGone = fired;
                // Starting again from zero separates calls allowed in the destroying frame from
                // calls that arrive later, which must number none.
                fired = 0;
                frames(10);
                EXPECT_EQ(fired, 0) << "fired " << beforeGone << " while going";
                EXPECT_TRUE(root->getChildren().empty());
            }
        }
    }
}

TEST_F(LifetimeTest, ANodeThatRemovesItselfInsideAnActionRunsNoMoreOfItsActions) {
    int fired = 0;
    Probe* probe = Probe::create(&fired);
    root->addChild(probe);
    // Three separate actions run on the one node, so when the fourth removes it there are others
    // in the same list still waiting their turn.
    for (int k = 0; k < 3; ++k)
        probe->runAction(RepeatForever::create(
            Sequence::create(DelayTime::create(kFrame), CallFunc::create([probe] { probe->hit(); }))));
    // 0.05 s is about three frames, which leaves the repeating actions time to hit at least once
    // before the node goes.
    probe->runAction(Sequence::create(DelayTime::create(0.05f), CallFunc::create([probe] {
        probe->removeFromParent(true);
    })));
    frames(30);
    const int before = fired;
    // Without this check the test would also pass if the actions had never run at all.
    EXPECT_GT(before, 0);
    frames(30);
    EXPECT_EQ(fired, before);
}

// A scene with a repeating timer and an action on a child, both calling into
// the scene, as the win screen's star animation does.
class BusyScene : public Scene {
public:
    static BusyScene* create(int* ticks) {
        auto* s = new BusyScene;
        // The tick counter lives outside the scene, so the tests can compare it after the scene
        // has been freed.
        s->ticks_ = ticks;
        return createWith(s, s->init());
    }
    void onEnter() override {
        Scene::onEnter();
        ++entered;
        // Started on entering and not in init, so a scene that is never entered never ticks.
        schedule([this](float) { ++*ticks_; }, kFrame, "tick");
        Node* star = Node::create();
        addChild(star);
        // The action belongs to the child but writes through the scene's this pointer. Stopping
        // the scene's own timers is therefore not enough: the child's actions have to end with it
        // as well.
        star->runAction(RepeatForever::create(
            Sequence::create(DelayTime::create(kFrame), CallFunc::create([this] { ++*ticks_; }))));
    }
    void onExit() override {
        Scene::onExit();
        ++exited;
    }
    int entered = 0, exited = 0;

private:
    int* ticks_ = nullptr;
};

TEST_F(LifetimeTest, ACrossFadeInterruptedByAnotherSceneChangeEndsBothOfItsScenes) {
    // A 0.2 s fade runs 12 frames and hands over on the 13th.
    struct Case {
        const char* when;
        int framesIn;  // frames run since the fade was asked for
    } cases[] = {{"before it starts", 0}, {"at its start", 1}, {"in its middle", 6}, {"at its end", 12}};
    for (const Case& c : cases) {
        for (const bool byAnotherFade : {false, true}) {
            SCOPED_TRACE(testing::Message() << "interrupted " << c.when << (byAnotherFade ? " by a fade" : ""));
            director->reset();
            int outTicks = 0, inTicks = 0, lastTicks = 0;
            auto* outgoing = BusyScene::create(&outTicks);
            // Each scene is retained so that its counters can be read after the director has let
            // go of it.
            outgoing->retain();
            director->runWithScene(outgoing);
            frames(1);
            auto* incoming = BusyScene::create(&inTicks);
            incoming->retain();
            director->replaceScene(TransitionCrossFade::create(0.2f, incoming));
            // With 0 frames the second request replaces the first before the fade has begun. With
            // 12 the fade has run its length but has not handed over yet.
            frames(c.framesIn);
            auto* last = BusyScene::create(&lastTicks);
            last->retain();
            // The cast gives both arms of the conditional a common type, as two different scene
            // classes have none by themselves.
            director->replaceScene(byAnotherFade ? static_cast<Scene*>(TransitionCrossFade::create(0.2f, last)) : last);
            // Enough for either change: a second fade needs 13 frames.
            frames(40);
            EXPECT_EQ(director->getRunningScene(), last);
            EXPECT_EQ(outgoing->exited, 1);
            // Compared with entered and not with 1, because a fade replaced before it starts never
            // enters its incoming scene and both counts stay 0.
            EXPECT_EQ(incoming->exited, incoming->entered);
            EXPECT_EQ(last->entered, 1);
            EXPECT_EQ(last->exited, 0);
            // A fade holds touches back while it runs, so one cut short must still give them back.
            EXPECT_TRUE(director->areTouchesEnabled());
            // A snapshot taken after the change has settled; any tick from either old scene in the
            // next 30 frames would break the equality.
            const int out = outTicks, in = inTicks;
            frames(30);
            EXPECT_EQ(outTicks, out);
            EXPECT_EQ(inTicks, in);
            EXPECT_GT(lastTicks, 0);
            // Freed now; under ASan any call-back still pending would abort.
            outgoing->release();
            incoming->release();
            frames(30);
            EXPECT_EQ(inTicks, in);
            // Ends the last scene while lastTicks is still in scope, since the scene's timer and
            // action write to it.
            director->reset();
            last->release();
        }
    }
}

TEST_F(LifetimeTest, ACrossFadeThatRunsToItsEndHandsOverOnce) {
    int outTicks = 0, inTicks = 0;
    auto* outgoing = BusyScene::create(&outTicks);
    outgoing->retain();
    // The fixture's root is already running, so this change also waits for a frame, which the next
    // line supplies.
    director->replaceScene(outgoing);
    frames(1);
    auto* incoming = BusyScene::create(&inTicks);
    incoming->retain();
    director->replaceScene(TransitionCrossFade::create(0.2f, incoming));
    // Past the handover on frame 13, leaving a few frames in which a second handover would show up
    // in the counts.
    frames(20);
    EXPECT_EQ(director->getRunningScene(), incoming);
    EXPECT_EQ(incoming->entered, 1);
    EXPECT_EQ(incoming->exited, 0);
    EXPECT_EQ(outgoing->exited, 1);
    const int in = inTicks;
    frames(5);
    // The handover must not stop the incoming scene's timer and action along with the fade.
    EXPECT_GT(inTicks, in);
    director->reset();
    EXPECT_EQ(incoming->exited, 1);
    outgoing->release();
    incoming->release();
}

TEST_F(LifetimeTest, ResetDuringACrossFadeEndsItsIncomingScene) {
    int ticks = 0;
    auto* incoming = BusyScene::create(&ticks);
    incoming->retain();
    director->replaceScene(TransitionCrossFade::create(0.2f, incoming));
    // Five frames leave the 0.2 s fade unfinished: the incoming scene has been entered, but the
    // transition is still the running scene.
    frames(5);
    director->reset();
    // The reset has to reach the incoming scene through the transition, or its exit would never be
    // counted.
    EXPECT_EQ(incoming->exited, 1);
    incoming->release();
    // Objects still waiting in the pool are let go here, while ticks is in scope, so trouble in
    // their destruction shows in this test.
    AutoreleasePool::current().drain();
}

}  // namespace

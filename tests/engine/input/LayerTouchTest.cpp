/*
 * Runs layers through the director's own touch and key dispatchers and checks when they are
 * registered, in what order they hear input and when they stop. The fixture resets the director
 * and runs a fresh scene before each test; probes added to that scene write what they hear to a
 * log owned by the test. Settings made before a layer is on screen take effect when it enters, and
 * those made while it is there apply at once.
 */
#include "engine/scene/Layer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/input/KeyDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Scene.h"

using namespace tp;

namespace {

class LayerTouchTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override { Director::getInstance()->reset(); }
    // Asked of the director on each call instead of being kept, so a tap after a reset goes to the
    // dispatcher the director has by then.
    TouchDispatcher* touches() { return Director::getInstance()->getTouchDispatcher(); }
    void tap(int id) {
        touches()->touchesBegan({id}, {Vec2(5, 5)});
        touches()->touchesEnded({id}, {Vec2(5, 5)});
    }
    Scene* scene = nullptr;
};

// Logs "name:began" / "name:touches" / "name:back".
class Probe : public Layer {
public:
    static Probe* create(std::string* log, const char* name) {
        auto* p = new Probe;
        p->log_ = log;
        p->setName(name);
        return createWith(p, p->init());
    }
    bool onTouchBegan(Touch*) override {
        *log_ += getName() + ":began ";
        return true;
    }
    void onTouchesBegan(const std::vector<Touch*>&) override { *log_ += getName() + ":touches "; }
    void keyBackClicked() override { *log_ += getName() + ":back "; }

protected:
    std::string* log_ = nullptr;
};

// Registers itself as a start screen does: single touches, first in line, not swallowing.
class FrontProbe : public Probe {
public:
    // Hides Probe::create, which would build a plain Probe and so miss the registration below.
    static FrontProbe* create(std::string* log, const char* name) {
        auto* p = new FrontProbe;
        p->log_ = log;
        p->setName(name);
        return createWith(p, p->init());
    }
    void registerWithTouchDispatcher() override {
        Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, -1000, false);
    }
};

}  // namespace

TEST_F(LayerTouchTest, CoversTheDesignAreaFromItsOrigin) {
    Layer* layer = Layer::create();
    EXPECT_EQ(layer->getContentSize(), Size(640, 1136));
    // The box must start at the position itself. An anchor in the middle of the layer would put
    // its origin at (-220, -518) instead.
    layer->setPosition(Vec2(100, 50));
    EXPECT_EQ(layer->getBoundingBox().origin, Vec2(100, 50));
}

TEST_F(LayerTouchTest, HearsTouchesOnlyWhileOnScreen) {
    std::string log;
    Probe* layer = Probe::create(&log, "L");
    layer->setTouchEnabled(true);
    tap(1);  // not on screen yet
    scene->addChild(layer);
    tap(2);
    // Holds the layer across its removal, so that tap 3 and the isRegistered check have a live
    // object to ask about; the release below balances it.
    layer->retain();
    layer->removeFromParent();
    tap(3);
    EXPECT_FALSE(touches()->isRegistered(static_cast<AllTouchesDelegate*>(layer)));
    layer->release();
    EXPECT_EQ(log, "L:touches ");
}

TEST_F(LayerTouchTest, ModePrioritySwallowAndEnableApplyWhileRunning) {
    std::string log;
    Probe* low = Probe::create(&log, "low");
    Probe* high = Probe::create(&log, "high");
    scene->addChild(low);
    scene->addChild(high);
    for (Probe* p : {low, high}) {
        p->setTouchEnabled(true);
        p->setTouchMode(TouchMode::OneByOne);
    }
    tap(1);  // equal priority, swallowing: the first registered wins
    // Each change acts on the live registration: -1 puts high before low, giving up swallowing
    // lets low hear tap 3 as well, and disabling high leaves tap 4 to low.
    high->setTouchPriority(-1);
    tap(2);
    high->setSwallowsTouches(false);
    tap(3);
    high->setTouchEnabled(false);
    tap(4);
    EXPECT_EQ(log, "low:began high:began high:began low:began low:began ");
}

TEST_F(LayerTouchTest, OverriddenRegistrationIsUndoneOnExit) {
    std::string log;
    FrontProbe* front = FrontProbe::create(&log, "front");
    Probe* under = Probe::create(&log, "under");
    under->setTouchEnabled(true);
    under->setTouchMode(TouchMode::OneByOne);
    // Sorts just after the front probe's -1000, so front hears the tap first although under is
    // added to the scene first.
    under->setTouchPriority(-999);
    front->setTouchEnabled(true);
    scene->addChild(under);
    scene->addChild(front);
    tap(1);  // front at -1000 does not swallow: under hears it too
    front->removeFromParent();
    tap(2);
    EXPECT_EQ(log, "front:began under:began under:began ");
}

TEST_F(LayerTouchTest, BackKeyGoesToTheLayerThatEnteredLast) {
    std::string log;
    Probe* screen = Probe::create(&log, "screen");
    Probe* dialog = Probe::create(&log, "dialog");
    screen->setKeypadEnabled(true);
    dialog->setKeypadEnabled(true);
    screen->addChild(dialog);  // a child enters after its parent
    scene->addChild(screen);
    KeyDispatcher* keys = Director::getInstance()->getKeyDispatcher();
    keys->backClicked();
    dialog->removeFromParent();
    keys->backClicked();
    // The screen is the one delegate left; turning its keypad off while it is on screen must
    // unregister it, so the next press finds nobody.
    screen->setKeypadEnabled(false);
    EXPECT_FALSE(keys->backClicked());
    EXPECT_EQ(log, "dialog:back screen:back ");
}

TEST_F(LayerTouchTest, ResetLeavesNoDelegateBehind) {
    std::string log;
    Probe* layer = Probe::create(&log, "L");
    layer->setTouchEnabled(true);
    layer->setKeypadEnabled(true);
    scene->addChild(layer);
    Director::getInstance()->reset();  // frees the scene and the layer
    tap(1);
    EXPECT_FALSE(Director::getInstance()->getKeyDispatcher()->backClicked());
    EXPECT_EQ(log, "");
}

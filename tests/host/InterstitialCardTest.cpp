// The desktop hosts answer the ad host's interstitial with a card a tap dismisses.
#include "host/common/InterstitialCard.h"

#include <gtest/gtest.h>

#include "Classes/web/KTHelper.h"
#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/HostBridge.h"
#include "engine/scene/Scene.h"
#include "host/common/LocalHostBackend.h"

using namespace tp;

namespace {

// Puts a LocalHostBackend behind the static HostBridge and a running scene in the shared Director,
// so a test can follow a request from KTHelper to the backend's count and the card in the scene.
class Interstitial : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        HostBridge::setBackend(&backend);
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override {
        // The bridge is static and the backend a member, so the pointer must go before the fixture
        // is destroyed.
        HostBridge::setBackend(nullptr);
        Director::getInstance()->reset();
    }
    void tap() {
        TouchDispatcher* touches = Director::getInstance()->getTouchDispatcher();
        // Down and up at one point, the middle of the 640x1136 design.
        touches->touchesBegan({0}, {Vec2(320, 568)});
        touches->touchesEnded({0}, {Vec2(320, 568)});
    }
    LocalHostBackend backend;
    Scene* scene = nullptr;
};

}  // namespace

TEST_F(Interstitial, TheGamesRequestShowsACardATapDismisses) {
    KTHelper::showAdinterstitial();
    EXPECT_EQ(backend.interstitials(), 1);
    EXPECT_TRUE(InterstitialCard::isShowing());
    // A second request while the card is up shows no second card.
    KTHelper::showAdinterstitial();
    std::size_t cards = 0;
    for (Node* child : scene->getChildren()) cards += dynamic_cast<InterstitialCard*>(child) != nullptr;
    EXPECT_EQ(cards, 1u);
    tap();
    EXPECT_FALSE(InterstitialCard::isShowing());
    // The tap clears isShowing at once; the child count is read only after a frame has run.
    Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(Interstitial, OtherHostMethodsAreMissing) {
    EXPECT_FALSE(HostBridge::callStaticVoidMethod("com/orvelk/tumbleplum/Tumbleplum", "somethingElse", "()V"));
    // Each call gets one half wrong: first the method, here the class.
    EXPECT_FALSE(HostBridge::callStaticVoidMethod("com/other/Host", "displayInterstitial", "()V"));
    EXPECT_FALSE(InterstitialCard::isShowing());
}

// Set-up of the result dialog tests: the game-screen fixture with a game
// scene (board at depth 1, HUD at depth 2), a host that records the calls it
// gets, and a fixed advertisement draw.
#pragma once

#include "Classes/game/GameLayer.h"
#include "Classes/game/ResultExits.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/HostBridge.h"
#include "support/ScreenFixture.h"

namespace resulttest {

using screentest::levelXml;
using screentest::Rules;

// Targets 1000 / 2000 / 4000 and the given limit and mode.
inline Rules rules(int targetMode, int moveLimit, int timeLimit = 0) {
    return {{"targetMode", targetMode},   {"moveLimit", moveLimit},     {"timeLimit", timeLimit},
            {"scoreTarget1", 1000},       {"scoreTarget2", 2000},       {"scoreTarget3", 4000}};
}

// Records every host call instead of calling a host.
class RecordingHost : public tp::HostBackend {
public:
    bool callStaticVoidMethod(const char* className, const char* method, const char*) override {
        calls.push_back(std::string(className) + "." + method);
        return true;
    }
    std::vector<std::string> calls;
};

// The advertisement draw the tests set; the dialogs draw through ResultExits.
inline uint32_t& drawnNumber() {
    static uint32_t number = 99;
    return number;
}
inline uint32_t fixedDraw() { return drawnNumber(); }

class ResultFixture : public screentest::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        data->level = 20;  // a level without a tutorial
        tp::HostBridge::setBackend(&host);
        drawnNumber() = 99;  // no advertisement unless a test asks for one
        ResultExits::setAdDraw(fixedDraw);
    }
    void TearDown() override {
        ResultExits::setAdDraw(nullptr);
        ResultExits::setGameSceneBuilder(nullptr);
        ResultExits::setMapSceneBuilder(nullptr);
        tp::HostBridge::setBackend(nullptr);
        ScreenFixture::TearDown();
    }

    static void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }

    // The game scene as a level start builds it; `hud` false leaves the board alone.
    GridObjectArray* board(const Rules& levelRules, bool hud = true) {
        GridObjectArray* made = levelBoard(levelRules, "result test level");
        scene->addChild(made, 1, 8898);
        GameLayer* layer = hud ? GameLayer::create(made) : nullptr;
        if (layer) scene->addChild(layer, 2);
        made->initUI(layer);
        return made;
    }
    // A tap (press and release) at a widget's centre, through the touch dispatcher.
    static void tap(tp::Widget* widget) {
        ASSERT_NE(widget, nullptr);
        const tp::Size size = widget->getContentSize();
        const tp::Vec2 at = widget->convertToWorldSpace(tp::Vec2(size.width / 2, size.height / 2));
        tapAt(at);
    }
    static void tapAt(tp::Vec2 at) {
        tp::TouchDispatcher* touches = tp::Director::getInstance()->getTouchDispatcher();
        touches->touchesBegan({1}, {at});
        touches->touchesEnded({1}, {at});
    }

    static bool musicPaused() {
        for (const tp::AudioRecord& r : tp::AudioEngine::getInstance()->getRecorder().records())
            if (r.kind == tp::AudioRecord::Kind::PauseMusic) return true;
        return false;
    }

    // Children of `parent` of type T.
    template <typename T>
    static std::vector<T*> childrenOf(tp::Node* parent) {
        std::vector<T*> found;
        for (tp::Node* child : parent->getChildren())
            if (auto* typed = dynamic_cast<T*>(child)) found.push_back(typed);
        return found;
    }

    RecordingHost host;
};

}  // namespace resulttest

// Shared set-up of the result dialog tests: a player record of its own, the
// sheets, the English strings, a game scene (board at depth 1, HUD at depth 2)
// running in the Director, a host that records the calls it gets, a fixed
// advertisement draw, and captured error lines.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Classes/board/GridObjectArray.h"
#include "Classes/data/PlayData.h"
#include "Classes/game/GameLayer.h"
#include "Classes/game/ResultExits.h"
#include "Classes/shell/Localized.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/HostBridge.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TmxMap.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/UIHelper.h"

namespace resulttest {

using Rules = std::vector<std::pair<std::string, int>>;

// A 9 × 9 level with create points along the top row and the given map properties.
inline std::string levelXml(const Rules& rules) {
    std::string xml = "<?xml version=\"1.0\"?>\n<map width=\"9\" height=\"9\" tilewidth=\"70\" tileheight=\"76\">\n"
                      "<properties>\n<property name=\"numberOfColours\" type=\"int\" value=\"5\"/>\n"
                      "<property name=\"randomSeed\" type=\"int\" value=\"7\"/>\n";
    for (const auto& [name, value] : rules)
        xml += "<property name=\"" + name + "\" type=\"int\" value=\"" + std::to_string(value) + "\"/>\n";
    xml += "</properties>\n";
    std::string grid, points;
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 9; ++c) {
            const std::string at = "x=\"" + std::to_string(c * 70) + "\" y=\"" + std::to_string(r * 76) +
                                   "\" width=\"70\" height=\"76\"/>\n";
            grid += "<object name=\"grid\" " + at;
            if (r == 0) points += "<object name=\"createPoint\" " + at;
        }
    }
    xml += "<objectgroup name=\"gridLayer\">\n" + grid + "</objectgroup>\n";
    xml += "<objectgroup name=\"pointSetLayer\">\n" + points + "</objectgroup>\n";
    xml += "<objectgroup name=\"jellyLayer\">\n</objectgroup>\n<objectgroup name=\"coverLayer\">\n</objectgroup>\n";
    return xml + "</map>\n";
}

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

class ResultFixture : public ::testing::Test {
protected:
    void SetUp() override {
        tp::Director::getInstance()->reset();
        char pattern[] = "/tmp/tp-results-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        store_ = std::make_unique<tp::KeyValueStore>(folder_);
        data = new PlayData(*store_);
        data->loadFromStore();
        data->level = 20;  // a level without a tutorial
        data->setSoundTag(true);
        resetLocalizedTable("Localized_en.xml");
        tp::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("textures/ui.plist");
        tp::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("textures/game.plist");
        tp::setLogSink([this](tp::LogLevel level, const std::string& line) {
            if (level == tp::LogLevel::Error) errors.push_back(line);
        });
        tp::HostBridge::setBackend(&host);
        drawnNumber() = 99;  // no advertisement unless a test asks for one
        ResultExits::setAdDraw(fixedDraw);
        scene = tp::Scene::create();
        tp::Director::getInstance()->runWithScene(scene);
        frames(1);
        tp::AudioEngine::getInstance()->getRecorder().clear();
    }
    void TearDown() override {
        tp::Director::getInstance()->reset();
        tp::AutoreleasePool::current().drain();
        ResultExits::setAdDraw(nullptr);
        ResultExits::setGameSceneBuilder(nullptr);
        ResultExits::setMapSceneBuilder(nullptr);
        tp::HostBridge::setBackend(nullptr);
        tp::setLogSink(nullptr);
        resetLocalizedTable(nullptr);
        data->release();
        store_.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    static void frames(int n) {
        for (int i = 0; i < n; ++i) tp::Director::getInstance()->mainLoop(1.0f / 60);
    }
    static void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }

    // The game scene as a level start builds it; `hud` false leaves the board alone.
    GridObjectArray* board(const Rules& levelRules, bool hud = true) {
        GridObjectArray* made = GridObjectArray::createWithPlayData(data);
        tp::TmxMap* map = tp::TmxMap::createWithXml(levelXml(levelRules), "result test level");
        EXPECT_NE(map, nullptr);
        made->initWithtmx(map);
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

    template <typename T = tp::Widget>
    static T* widget(tp::Node* root, const std::string& name) {
        return dynamic_cast<T*>(tp::UIHelper::seekWidgetByName(root, name));
    }

    // The effects played since the recorder was last cleared.
    static std::vector<std::string> effects() {
        std::vector<std::string> out;
        for (const tp::AudioRecord& r : tp::AudioEngine::getInstance()->getRecorder().records())
            if (r.kind == tp::AudioRecord::Kind::PlayEffect) out.push_back(r.path);
        return out;
    }
    static bool musicPaused() {
        for (const tp::AudioRecord& r : tp::AudioEngine::getInstance()->getRecorder().records())
            if (r.kind == tp::AudioRecord::Kind::PauseMusic) return true;
        return false;
    }

    bool loggedContaining(const std::string& text) const {
        for (const std::string& line : errors)
            if (line.find(text) != std::string::npos) return true;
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

    PlayData* data = nullptr;
    tp::Scene* scene = nullptr;
    RecordingHost host;
    std::vector<std::string> errors;

private:
    std::string folder_;
    std::unique_ptr<tp::KeyValueStore> store_;
};

}  // namespace resulttest

// Shared set-up of the map tests: a player record of its own over a fresh
// store, the sheets, the English strings, captured error lines, a running
// scene to put a map in, and small level files made in memory.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Classes/data/PlayData.h"
#include "Classes/map/LevelDetailLayer.h"
#include "Classes/map/LevelMenuItem.h"
#include "Classes/map/PathLayer.h"
#include "Classes/shell/KeybackLayer.h"
#include "Classes/shell/Localized.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TmxMap.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"

namespace maptest {

using Rules = std::vector<std::pair<std::string, int>>;

// A 9 × 9 level of plain cells with create points along the top row and the given map properties.
inline std::string levelXml(const Rules& rules) {
    std::string xml = "<?xml version=\"1.0\"?>\n<map width=\"9\" height=\"9\" tilewidth=\"70\" tileheight=\"76\">\n"
                      "<properties>\n<property name=\"numberOfColours\" value=\"5\"/>\n"
                      "<property name=\"randomSeed\" value=\"7\"/>\n";
    for (const auto& [name, value] : rules)
        xml += "<property name=\"" + name + "\" value=\"" + std::to_string(value) + "\"/>\n";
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
    return xml + "</map>\n";
}

inline tp::TmxMap* levelMap(const Rules& rules) { return tp::TmxMap::createWithXml(levelXml(rules), "map test level"); }

class MapFixture : public ::testing::Test {
protected:
    void SetUp() override {
        tp::Director::getInstance()->reset();
        char pattern[] = "/tmp/tp-map-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        store_ = std::make_unique<tp::KeyValueStore>(folder_);
        data = new PlayData(*store_);
        data->loadFromStore();
        data->setSoundTag(true);
        resetLocalizedTable("Localized_en.xml");
        tp::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("textures/ui.plist");
        tp::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("textures/game.plist");
        tp::setLogSink([this](tp::LogLevel level, const std::string& line) {
            if (level == tp::LogLevel::Error) errors.push_back(line);
        });
        scene = tp::Scene::create();
        tp::Director::getInstance()->runWithScene(scene);
        frames(1);
        tp::AudioEngine::getInstance()->getRecorder().clear();
    }
    void TearDown() override {
        if (KeybackLayer::isShowing()) KeybackLayer::create();  // closes it
        tp::Director::getInstance()->reset();
        tp::AutoreleasePool::current().drain();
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

    // Levels 1 to `last` open, as after winning each one before it.
    void openUpTo(int last) {
        for (int level = 1; level <= last; ++level) data->unlockLevel(level);
    }

    // A new map over the test's record, in the running scene.
    PathLayer* showMap() {
        PathLayer* map = PathLayer::createWithPlayData(data);
        EXPECT_NE(map, nullptr);
        if (map) scene->addChild(map);
        return map;
    }

    // A dialog over `map` for `level`, whose map is built from `rules`.
    LevelDetailLayer* openDialog(PathLayer* map, int level, const Rules& rules) {
        tp::TmxMap* file = levelMap(rules);
        EXPECT_NE(file, nullptr);
        map->selectLevel(level, file);
        LevelDetailLayer* dialog = LevelDetailLayer::create();
        EXPECT_NE(dialog, nullptr);
        if (dialog) map->addChild(dialog, PathLayer::kDetailZ);
        return dialog;
    }

    static void tap(tp::Vec2 point) {
        tp::TouchDispatcher* touches = tp::Director::getInstance()->getTouchDispatcher();
        touches->touchesBegan({0}, {point});
        touches->touchesEnded({0}, {point});
    }

    // The centre of a node in design points.
    static tp::Vec2 worldCentre(tp::Node* node) {
        const tp::Size size = node->getContentSize();
        return node->convertToWorldSpace(tp::Vec2(size.width / 2, size.height / 2));
    }

    // The effects played since the recorder was last cleared.
    static std::vector<std::string> effects() {
        std::vector<std::string> out;
        for (const tp::AudioRecord& r : tp::AudioEngine::getInstance()->getRecorder().records())
            if (r.kind == tp::AudioRecord::Kind::PlayEffect) out.push_back(r.path);
        return out;
    }
    static int countOf(const std::vector<std::string>& list, const std::string& name) {
        int n = 0;
        for (const std::string& item : list) n += item == name;
        return n;
    }

    bool loggedContaining(const std::string& text) const {
        for (const std::string& line : errors)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    PlayData* data = nullptr;
    tp::Scene* scene = nullptr;
    std::vector<std::string> errors;

private:
    std::string folder_;
    std::unique_ptr<tp::KeyValueStore> store_;
};

}  // namespace maptest

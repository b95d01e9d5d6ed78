// Shared set-up of the screen tests (HUD, result dialogs, map): a player
// record of its own over a fresh store, the sheets, the English strings, a
// running scene, captured error lines, and small level files made in memory.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Classes/board/GridObjectArray.h"
#include "Classes/data/PlayData.h"
#include "Classes/shell/Localized.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TmxMap.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/UIHelper.h"
#include "support/RunProgram.h"

namespace screentest {

using Rules = std::vector<std::pair<std::string, int>>;

// A 9 × 9 level with create points along the top row and the given map properties.
inline std::string levelXml(const Rules& rules) {
    // The colour count and the seed are fixed, so boards differ only by the rules, which follow in
    // the given order. Names are written unescaped and must be plain attribute text.
    std::string xml = "<?xml version=\"1.0\"?>\n<map width=\"9\" height=\"9\" tilewidth=\"70\" tileheight=\"76\">\n"
                      "<properties>\n<property name=\"numberOfColours\" type=\"int\" value=\"5\"/>\n"
                      "<property name=\"randomSeed\" type=\"int\" value=\"7\"/>\n";
    for (const auto& [name, value] : rules)
        xml += "<property name=\"" + name + "\" type=\"int\" value=\"" + std::to_string(value) + "\"/>\n";
    xml += "</properties>\n";
    std::string grid, points;
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 9; ++c) {
            // Column 3 of row 2 lies at x = 210, y = 152; the last cell starts at (560, 608).
            const std::string at = "x=\"" + std::to_string(c * 70) + "\" y=\"" + std::to_string(r * 76) +
                                   "\" width=\"70\" height=\"76\"/>\n";
            grid += "<object name=\"grid\" " + at;
            // All 81 cells get a grid object, but only the 9 of the first row a create point.
            if (r == 0) points += "<object name=\"createPoint\" " + at;
        }
    }
    xml += "<objectgroup name=\"gridLayer\">\n" + grid + "</objectgroup>\n";
    xml += "<objectgroup name=\"pointSetLayer\">\n" + points + "</objectgroup>\n";
    // These two layers are present but empty: the level has no objects in them.
    xml += "<objectgroup name=\"jellyLayer\">\n</objectgroup>\n<objectgroup name=\"coverLayer\">\n</objectgroup>\n";
    return xml + "</map>\n";
}

// Each test gets its own folder, store and player record, while the director, string table, sheet
// cache, log sink and audio recorder are shared by the whole process. SetUp and TearDown therefore
// reset shared state as well as their own, and their order matters. A derived fixture that
// overrides either must call this one too.
class ScreenFixture : public ::testing::Test {
protected:
    void SetUp() override {
        tp::Director::getInstance()->reset();
        folder_ = makeTempFolder("screen");
        store_ = std::make_unique<tp::KeyValueStore>(folder_);
        // The record works on the store by reference, so the store is made first and must outlive
        // it.
        data = new PlayData(*store_);
        data->loadFromStore();
        data->setSoundTag(true);
        resetLocalizedTable("Localized_en.xml");
        tp::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("textures/ui.plist");
        tp::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("textures/game.plist");
        // Set after the strings and sheets are loaded, so errors from loading those are not
        // collected in `errors`.
        tp::setLogSink([this](tp::LogLevel level, const std::string& line) {
            if (level == tp::LogLevel::Error) errors.push_back(line);
        });
        scene = tp::Scene::create();
        tp::Director::getInstance()->runWithScene(scene);
        frames(1);
        // Drops whatever the first frame recorded, so effects() starts empty for the test.
        tp::AudioEngine::getInstance()->getRecorder().clear();
    }
    void TearDown() override {
        tp::Director::getInstance()->reset();
        // The pool is emptied while the record and store still exist, since objects let go here
        // may still refer to them.
        tp::AutoreleasePool::current().drain();
        // The sink captures this fixture, so it must be gone before the fixture is destroyed.
        tp::setLogSink(nullptr);
        resetLocalizedTable(nullptr);
        // Gives back the reference taken by `new`, before the store goes; the store in turn closes
        // before its folder is deleted.
        data->release();
        store_.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    static void frames(int n) {
        // Time moves in fixed steps whatever the real clock says: frames(30) is half a second of
        // game time.
        for (int i = 0; i < n; ++i) tp::Director::getInstance()->mainLoop(1.0f / 60);
    }

    // A board built from a level with these rules, not yet in any scene.
    GridObjectArray* levelBoard(const Rules& rules, const char* label) {
        GridObjectArray* made = GridObjectArray::createWithPlayData(data);
        tp::TmxMap* map = tp::TmxMap::createWithXml(levelXml(rules), label);
        EXPECT_NE(map, nullptr);
        made->initWithtmx(map);
        return made;
    }

public:
    template <typename T = tp::Widget>
    static T* widget(tp::Node* root, const std::string& name) {
        // Null also when a widget of that name exists but is not a T, so a test should check the
        // result before using it.
        return dynamic_cast<T*>(tp::UIHelper::seekWidgetByName(root, name));
    }

    // The effects played since the recorder was last cleared.
    static std::vector<std::string> effects() {
        std::vector<std::string> out;
        // Other kinds of record are skipped; an effect played twice is listed twice.
        for (const tp::AudioRecord& r : tp::AudioEngine::getInstance()->getRecorder().records())
            if (r.kind == tp::AudioRecord::Kind::PlayEffect) out.push_back(r.path);
        return out;
    }

protected:
    bool loggedContaining(const std::string& text) const {
        // Matches any part of a line; lines below error level never reach `errors`.
        for (const std::string& line : errors)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    // Owned by the fixture through one reference, released in TearDown.
    PlayData* data = nullptr;
    // The fixture takes no reference of its own; the director runs the scene until TearDown resets
    // it.
    tp::Scene* scene = nullptr;
    std::vector<std::string> errors;

private:
    std::string folder_;
    std::unique_ptr<tp::KeyValueStore> store_;
};

}  // namespace screentest

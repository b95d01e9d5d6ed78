// Shared set-up of the map tests: a player record of its own over a fresh
// store, the sheets, the English strings, captured error lines, a running
// scene to put a map in, and small level files made in memory.
#pragma once

#include <gtest/gtest.h>

#include "support/ScreenFixture.h"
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

using screentest::levelXml;
using screentest::Rules;

inline tp::TmxMap* levelMap(const Rules& rules) { return tp::TmxMap::createWithXml(levelXml(rules), "map test level"); }

class MapFixture : public screentest::ScreenFixture {
protected:
    void TearDown() override {
        if (KeybackLayer::isShowing()) KeybackLayer::create();  // closes it
        ScreenFixture::TearDown();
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

    static int countOf(const std::vector<std::string>& list, const std::string& name) {
        int n = 0;
        for (const std::string& item : list) n += item == name;
        return n;
    }
};

}  // namespace maptest

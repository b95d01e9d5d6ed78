// What the board benchmarks share: a player record in a scratch folder, a
// full 9 x 9 level, and a board in a running scene with its first pass over.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Classes/board/GridObjectArray.h"
#include "Classes/data/PlayData.h"
#include "Classes/game/GameScene.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TmxMap.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"

namespace benchboard {

// A player record of its own in a scratch folder, so no run touches real player data.
struct Record {
    Record() {
        char pattern[] = "/tmp/tp-bench-board-XXXXXX";
        folder = mkdtemp(pattern) ? pattern : "/tmp";
        store = std::make_unique<tp::KeyValueStore>(folder);
        data = new PlayData(*store);
        data->getCsvData();
        data->loadFromStore();
        data->level = 20;
        data->setSoundTag(false);
        tp::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("textures/ui.plist");
        tp::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("textures/game.plist");
        tp::setLogSink([](tp::LogLevel, const std::string&) {});
    }
    ~Record() {
        data->release();
        store.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::string folder;
    std::unique_ptr<tp::KeyValueStore> store;
    PlayData* data = nullptr;
};

inline Record& record() {
    static Record instance;
    return instance;
}

inline std::string fullLevel() {
    std::string xml = "<?xml version=\"1.0\"?>\n<map width=\"9\" height=\"9\" tilewidth=\"70\" tileheight=\"76\">\n"
                      "<properties><property name=\"numberOfColours\" type=\"int\" value=\"5\"/>"
                      "<property name=\"moveLimit\" type=\"int\" value=\"30\"/>"
                      "<property name=\"randomSeed\" type=\"int\" value=\"7\"/></properties>\n";
    std::string grid, points;
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 9; ++c) {
            const std::string at = "x=\"" + std::to_string(c * 70) + "\" y=\"" + std::to_string(r * 76) + "\"";
            grid += "<object name=\"grid\" " + at + " width=\"70\" height=\"76\"/>\n";
            if (r == 0) points += "<object name=\"createPoint\" " + at + " width=\"70\" height=\"76\"/>\n";
        }
    }
    return xml + "<objectgroup name=\"gridLayer\">" + grid + "</objectgroup><objectgroup name=\"pointSetLayer\">" +
           points + "</objectgroup></map>\n";
}

// A board in a running scene with play started and its first pass over.
inline GridObjectArray* runningBoard() {
    tp::Director* director = tp::Director::getInstance();
    director->reset();
    tp::Scene* scene = GameScene::createFromMap(tp::TmxMap::createWithXml(fullLevel(), "bench"), 7, record().data);
    director->runWithScene(scene);
    GridObjectArray* board = GameScene::boardOf(scene);
    board->gridLayer->stopAllActions();
    board->gridLayer->setPosition(0, 0);
    board->excuteStart();
    for (int i = 0; i < 600 && !board->isStill(); ++i) director->mainLoop(1.0f / 60);
    return board;
}

inline bool makesLine(GridObjectArray* board, int r, int c) {
    auto length = [&](int a, int b) { return 1 + board->getSameColorCount(r, c, a) + board->getSameColorCount(r, c, b); };
    return length(DIRECTION_LEFT, DIRECTION_RIGHT) >= 3 || length(DIRECTION_UP, DIRECTION_DOWN) >= 3;
}

// A swap to the right of (row, column) that makes a line, found by trying each one.
inline bool findMatchingSwap(GridObjectArray* board, int& row, int& column) {
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c + 1 < 9; ++c) {
            if (!board->canMoveAt(static_cast<signed char>(r), static_cast<signed char>(c)) ||
                !board->canMoveAt(static_cast<signed char>(r), static_cast<signed char>(c + 1)))
                continue;
            board->changeObject(r, c, r, c + 1);
            const bool line = makesLine(board, r, c) || makesLine(board, r, c + 1);
            board->changeObject(r, c, r, c + 1);
            if (line) {
                row = r;
                column = c;
                return true;
            }
        }
    }
    return false;
}

}  // namespace benchboard

// Shared set-up of the turn tests: a board in a running scene whose clock the
// test advances frame by frame, play already started, and a few probes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoardTestSupport.h"
#include "Classes/game/GameScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/resources/TmxMap.h"
#include "engine/scene/Scene.h"

namespace boardtest {

constexpr float kFrame = 1.0f / 60;

// Rows of pieces that hold no line of three, for painting a quiet board:
// each letter differs from the two before it in its row and its column.
inline const std::vector<std::string>& quietPieces() {
    static const std::vector<std::string> rows = {"bgybgybgy", "ygbygbygb", "gbygbygby", "bgybgybgy", "ygbygbygb",
                                                  "gbygbygby", "bgybgybgy", "ygbygbygb", "gbygbygby"};
    return rows;
}

class TurnFixture : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        tp::Director::getInstance()->reset();
        data->setSoundTag(true);
        tp::AudioEngine::getInstance()->takePlayedEffects();
    }
    void TearDown() override {
        tp::Director::getInstance()->reset();
        BoardFixture::TearDown();
    }

    // The level in a running game scene; with `skipOpening` the slide-in and
    // banner are cut and play starts at once.
    GridObjectArray* play(const std::string& xml, bool skipOpening = true, long seed = 0) {
        tp::TmxMap* map = tp::TmxMap::createWithXml(xml, "turn test");
        EXPECT_NE(map, nullptr);
        tp::Scene* scene = GameScene::createFromMap(map, seed, data);
        EXPECT_NE(scene, nullptr);
        tp::Director::getInstance()->runWithScene(scene);
        GridObjectArray* board = GameScene::boardOf(scene);
        if (skipOpening) {
            board->gridLayer->stopAllActions();
            board->gridLayer->setPosition(0, 0);
            board->excuteStart();
        }
        frames(1);
        return board;
    }
    GridObjectArray* play(const Properties& properties, const std::vector<std::string>& rows = fullBoard()) {
        return play(levelXml(properties, rows));
    }

    static void frames(int n) {
        for (int i = 0; i < n; ++i) tp::Director::getInstance()->mainLoop(kFrame);
    }
    static void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }
    // Advances until the board is still; false after `limit` seconds.
    static bool settle(GridObjectArray* board, float limit = 60) {
        for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
            if (board->isStill()) return true;
            frames(1);
        }
        return board->isStill();
    }

    // A drag from a cell's centre through the touch dispatcher, as a finger does it.
    static void drag(GridObjectArray* board, int row, int column, tp::Vec2 by) {
        tp::TouchDispatcher* touches = tp::Director::getInstance()->getTouchDispatcher();
        const tp::Vec2 at = board->getCellPosition(row, column);
        touches->touchesBegan({1}, {at});
        touches->touchesMoved({1}, {at + by});
        touches->touchesEnded({1}, {at + by});
    }

    static std::vector<std::string> takeSounds() { return tp::AudioEngine::getInstance()->takePlayedEffects(); }
    static int count(const std::vector<std::string>& sounds, const std::string& name) {
        int n = 0;
        for (const std::string& s : sounds) n += s == name ? 1 : 0;
        return n;
    }

    // Paints the quiet pattern on every cell that can hold a piece.
    static void paintQuiet(GridObjectArray* board) {
        std::vector<std::string> rows = quietPieces();
        for (int r = 0; r < kGridSize; ++r)
            for (int c = 0; c < kGridSize; ++c) {
                const GridObject* cell = board->grid[r][c];
                if (!cell->gridImage || cell->creamImage || cell->chocolateImage) rows[r][c] = ' ';
            }
        paint(board, rows);
    }

    // Empties a cell as a crush would: no picture, marked for the refill.
    static void hollow(GridObjectArray* board, int row, int column) {
        GridObject* cell = board->grid[row][column];
        if (cell->objectImage) cell->objectImage->removeFromParent();
        cell->objectImage = nullptr;
        cell->needFill = true;
    }
};


}  // namespace boardtest

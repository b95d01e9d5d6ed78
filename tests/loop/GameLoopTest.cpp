// The whole road a fresh player takes, by touches only: start screen -> map
// -> level detail -> board (its lesson, then play until the level ends) ->
// win screen -> map, where the marker walks on and the next level's dialog
// opens; then the progress is on disk for the next run.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Classes/board/GridObject.h"
#include "Classes/board/GridObjectArray.h"
#include "Classes/data/PlayData.h"
#include "Classes/game/GameScene.h"
#include "Classes/game/WinLayer.h"
#include "Classes/map/LevelDetailLayer.h"
#include "Classes/shell/AppDelegate.h"
#include "Classes/shell/StateReport.h"
#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/UIHelper.h"
#include "engine/ui/Widget.h"
#include "support/RunProgram.h"

using namespace tp;

namespace {

void frames(int n) {
    for (int i = 0; i < n; ++i) Director::getInstance()->mainLoop(1.0f / 60);
}

void drag(Vec2 from, Vec2 to) {
    TouchDispatcher* touches = Director::getInstance()->getTouchDispatcher();
    touches->touchesBegan({0}, {from});
    frames(1);
    touches->touchesMoved({0}, {(from + to) * 0.5f});
    touches->touchesMoved({0}, {to});
    frames(1);
    touches->touchesEnded({0}, {to});
}

void tap(Vec2 at) { drag(at, at); }

// The world centre of a widget found by name under `root`.
bool centreOf(Node* root, const char* name, Vec2& out) {
    Widget* widget = root ? UIHelper::seekWidgetByName(root, name) : nullptr;
    if (!widget) return false;
    const Size size = widget->getContentSize();
    out = widget->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    return true;
}

template <typename T>
T* findNode(Node* node) {
    if (!node) return nullptr;
    if (auto* found = dynamic_cast<T*>(node)) return found;
    for (Node* child : node->getChildren())
        if (T* found = findNode<T>(child)) return found;
    return nullptr;
}

// The colour a piece matches by: its code / 100 for the six colours; -1 for none.
int matchColour(const GridObjectArray& board, int row, int column) {
    const GridObject* cell = board.cellAt(row, column);
    if (!cell || !cell->gridImage || !cell->objectImage) return -1;
    return cell->color > 0 && cell->color < 600 ? cell->color / 100 : -1;
}

bool movable(const GridObjectArray& board, int row, int column) {
    const GridObject* cell = board.cellAt(row, column);
    return cell && cell->gridImage && cell->objectImage && !cell->lockImage && cell->color > 0;
}

// After swapping a and b, does a line of three run through either?
bool makesLine(const GridObjectArray& board, int r1, int c1, int r2, int c2) {
    int colours[9][9];
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c) colours[r][c] = matchColour(board, r, c);
    std::swap(colours[r1][c1], colours[r2][c2]);
    auto lineAt = [&](int r, int c) {
        const int colour = colours[r][c];
        if (colour < 0) return false;
        int across = 1, down = 1;
        for (int k = c - 1; k >= 0 && colours[r][k] == colour; --k) ++across;
        for (int k = c + 1; k < 9 && colours[r][k] == colour; ++k) ++across;
        for (int k = r - 1; k >= 0 && colours[k][c] == colour; --k) ++down;
        for (int k = r + 1; k < 9 && colours[k][c] == colour; ++k) ++down;
        return across >= 3 || down >= 3;
    };
    return lineAt(r1, c1) || lineAt(r2, c2);
}

// The first swap, reading order, that makes a line.
bool findSwap(const GridObjectArray& board, int& row, int& column, int& toRow, int& toColumn) {
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 9; ++c) {
            const int next[2][2] = {{r, c + 1}, {r + 1, c}};
            for (const auto& n : next) {
                if (n[0] > 8 || n[1] > 8 || !movable(board, r, c) || !movable(board, n[0], n[1])) continue;
                if (!makesLine(board, r, c, n[0], n[1])) continue;
                row = r, column = c, toRow = n[0], toColumn = n[1];
                return true;
            }
        }
    }
    return false;
}

bool waitFor(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        frames(1);
    }
    return done();
}

std::string screen() { return StateReport::screenName(); }

bool dialogOpen(const char* name) {
    const Json::Value dialogs = StateReport::describe()["dialogs"];
    for (const Json::Value& d : dialogs)
        if (d.asString() == name) return true;
    return false;
}

}  // namespace

TEST(GameLoop, FromTheStartScreenThroughAWonLevelToTheNextLevelsDialog) {
    // A fresh player: nothing stored yet, so level 1 starts with its lesson.
    const std::string folder = makeTempFolder("loop");
    KeyValueStore::openShared(folder);
    AppDelegate::surfaceCreated(640, 1136);
    ASSERT_EQ(screen(), "start");

    tap(Vec2(320, 568));
    ASSERT_TRUE(waitFor([] { return screen() == "map"; }, 120));

    tap(Vec2(135, 160));  // level 1's button on the road
    ASSERT_TRUE(waitFor([] { return dialogOpen("LevelDetailLayer"); }, 120));
    Vec2 start;
    ASSERT_TRUE(waitFor([&] { return centreOf(LevelDetailLayer::getIns(), "Button_start", start) &&
                                     LevelDetailLayer::getIns()->getPositionX() == 0; }, 120));
    tap(start);
    ASSERT_TRUE(waitFor([] { return screen() == "game"; }, 120));

    // Play the first line-making swap each turn until the level ends.
    GridObjectArray* board = GameScene::boardOf(Director::getInstance()->getRunningScene());
    ASSERT_NE(board, nullptr);
    board->retain();
    // The lesson: its three taught swaps (the hand's paths), then a tap closes it.
    const Vec2 taught[][2] = {{{495, 644}, {565, 644}}, {{355, 644}, {355, 568}}, {{145, 568}, {215, 568}}};
    for (const auto& swap : taught) {
        const short moves = board->getLeftMove();
        ASSERT_TRUE(waitFor([&] { return board->isStill() && board->leadSeq > 0; }, 60 * 20));
        drag(swap[0], swap[1]);
        ASSERT_TRUE(waitFor([&] { return board->getLeftMove() == moves - 1; }, 60)) << "a taught swap was refused";
    }
    ASSERT_TRUE(waitFor([&] { return board->isStill(); }, 60 * 20));
    tap(Vec2(320, 1000));
    frames(1);
    EXPECT_TRUE(PlayData::data()->isLevelLeadPassed(1));

    int turns = 0;
    while (!board->levelFinished && turns < 60) {
        ASSERT_TRUE(waitFor([&] { return board->levelFinished || board->isStill(); }, 60 * 20)) << "turn " << turns;
        if (board->levelFinished) break;
        int r, c, r2, c2;
        ASSERT_TRUE(findSwap(*board, r, c, r2, c2)) << "no move on turn " << turns;
        drag(board->getCellPosition(r, c), board->getCellPosition(r2, c2));
        ++turns;
    }
    EXPECT_TRUE(board->levelFinished);
    board->release();

    // The win screen, then "next": back on the map, the marker walks to level 2 and its dialog opens.
    ASSERT_TRUE(waitFor([] { return screen() == "win"; }, 60 * 30)) << "screen " << screen();
    EXPECT_TRUE(PlayData::data()->isLevelUnlock(2));
    EXPECT_GE(PlayData::data()->getLevelStarCount(1), 1);
    WinLayer* win = findNode<WinLayer>(Director::getInstance()->getRunningScene());
    ASSERT_NE(win, nullptr);
    Vec2 next;
    frames(90);  // the stars land
    ASSERT_TRUE(centreOf(win, "Button_next", next));
    tap(next);
    ASSERT_TRUE(waitFor([] { return screen() == "map"; }, 120));
    ASSERT_TRUE(waitFor([] { return dialogOpen("LevelDetailLayer"); }, 60 * 5));
    ASSERT_NE(LevelDetailLayer::getIns(), nullptr);
    EXPECT_EQ(LevelDetailLayer::getIns()->getLevel(), 2);

    // The next run on the same folder finds the progress on disk.
    KeyValueStore again(folder);
    PlayData nextRun(again);
    nextRun.loadFromStore();
    EXPECT_TRUE(nextRun.isLevelUnlock(2));
    EXPECT_EQ(nextRun.getLevelStarCount(1), PlayData::data()->getLevelStarCount(1));
    EXPECT_EQ(nextRun.getMaxScore(1), PlayData::data()->getMaxScore(1));
    EXPECT_GT(nextRun.getMaxScore(1), 0);
}

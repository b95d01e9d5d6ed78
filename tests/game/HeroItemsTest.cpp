// The HUD's items over a running board: when an item may act, the hammer
// (arm, blink, crush one cell without hitting its neighbours, refill, spend a
// charge; only disarm on an ingredient), the extra steps in move and time
// levels, the item-lack notice, spending a charge, the back button, and the
// colour bomb the tutorial points at.
#include <gtest/gtest.h>

#include "Classes/game/EndLayer.h"
#include "Classes/shell/NoticeLayer.h"
#include "ResultFixture.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LabelBMFontWidget.h"

namespace {

using resulttest::ResultFixture;
using resulttest::Rules;

constexpr int kHammer = 3;
constexpr int kExtraSteps = 4;

class HeroItemsTest : public ResultFixture {
protected:
    // A running level with both item slots open and `charges` of each; the
    // cell (4, 5) is under an iron net and (7, 0) holds chocolate.
    GridObjectArray* playWithItems(const Rules& rules, int charges) {
        for (int slot : {kHammer, kExtraSteps}) {
            data->unlockHeroHole(slot);
            data->ownHero(slot, static_cast<signed char>(charges - data->getHeroCount(slot)));
        }
        std::string xml = resulttest::levelXml(rules);
        const std::string cover = "<objectgroup name=\"coverLayer\">\n";
        xml.insert(xml.find(cover) + cover.size(),
                   "<object name=\"ironNet\" x=\"350\" y=\"304\" width=\"70\" height=\"76\"/>\n"
                   "<object name=\"chocklate\" x=\"0\" y=\"532\" width=\"70\" height=\"76\"/>\n");
        GridObjectArray* made = GridObjectArray::createWithPlayData(data);
        made->initWithtmx(tp::TmxMap::createWithXml(xml, "items level"));
        scene->addChild(made, 1, 8898);
        hud = GameLayer::create(made);
        scene->addChild(hud, 2);
        made->initUI(hud);
        // Play starts at once: the slide-in and banner are cut.
        made->gridLayer->stopAllActions();
        made->gridLayer->setPosition(0, 0);
        made->excuteStart();
        frames(1);
        tp::AudioEngine::getInstance()->getRecorder().clear();
        return made;
    }
    tp::Widget* hammer() const { return hud->getHammerWidget(); }
    tp::Widget* extraSteps() const { return hud->getExtraStepWidget(); }
    // The item widgets' own centre, where a finger presses them.
    static void press(tp::Widget* item) {
        ASSERT_NE(item, nullptr);
        tapAt(item->getParent()->convertToWorldSpace(item->getPosition()));
    }
    std::string countOf(const char* label) const {
        auto* text = widget<tp::LabelBMFontWidget>(hud, label);
        return text ? text->getText() : "(none)";
    }
    bool noticeShown() const { return !childrenOf<NoticeLayer>(hud).empty(); }

    GameLayer* hud = nullptr;
};

TEST_F(HeroItemsTest, AnItemActsOnlyOnAStillBoardThatTakesTouchesDuringPlay) {
    GridObjectArray* board = playWithItems(resulttest::rules(0, 20), 2);
    struct Case {
        bool started, action, crush, touch, finished, allowed;
    } cases[] = {
        {true, false, false, true, false, true},   {true, true, false, true, false, false},
        {true, false, true, true, false, false},   {true, false, false, false, false, false},
        {true, false, false, true, true, false},
        // The opening (slide-in and banner) has not ended: the board takes touches but no item yet.
        {false, false, false, true, false, false},
    };
    for (const Case& c : cases) {
        board->playStarted = c.started;
        board->actionRunning = c.action;
        board->crushRunning = c.crush;
        board->setTouchEnabled(c.touch);
        board->levelFinished = c.finished;
        EXPECT_EQ(board->canUseHeroAction(), c.allowed) << c.started << c.action << c.crush << c.touch << c.finished;
        if (c.allowed) continue;
        // Neither item does anything on a busy board.
        const short moves = board->getLeftMove();
        press(hammer());
        press(extraSteps());
        EXPECT_FALSE(hud->isHammerArmed());
        EXPECT_EQ(board->getLeftMove(), moves);
        EXPECT_EQ(data->getHeroCount(kExtraSteps), 2);
        EXPECT_FALSE(noticeShown());
    }
}

TEST_F(HeroItemsTest, TheHammerBlinksThenCrushesTheTouchedCellAloneAndTheBoardRefills) {
    GridObjectArray* board = playWithItems(resulttest::rules(0, 20), 2);
    press(hammer());
    ASSERT_TRUE(hud->isHammerArmed());
    EXPECT_NE(hammer()->getActionByTag(GameLayer::kHammerBlinkTag), nullptr);
    EXPECT_EQ(data->getHeroCount(kHammer), 2);  // arming spends nothing
    const short moves = board->getLeftMove();
    tapAt(board->getCellPosition(4, 4));
    EXPECT_FALSE(hud->isHammerArmed());
    EXPECT_EQ(hammer()->getActionByTag(GameLayer::kHammerBlinkTag), nullptr);
    EXPECT_TRUE(hammer()->isVisible());
    EXPECT_EQ(board->grid[4][4]->objectImage, nullptr);
    EXPECT_NE(board->grid[4][5]->lockImage, nullptr) << "the neighbour's net is not hit";
    EXPECT_EQ(data->getHeroCount(kHammer), 1);
    EXPECT_EQ(countOf("LabelBMFont_hamberCount"), "1");
    EXPECT_TRUE(board->chocolateHit);
    EXPECT_EQ(board->getLeftMove(), moves);  // not a move
    const std::vector<std::string> played = effects();
    EXPECT_NE(std::find(played.begin(), played.end(), "sfx/chocolate_removed.mp3"), played.end());
    // The refill starts 0.2 s later and fills the cell.
    seconds(0.1f);
    EXPECT_TRUE(hud->isScheduled("hammerFill"));
    seconds(0.15f);
    EXPECT_FALSE(hud->isScheduled("hammerFill"));
    seconds(3);
    EXPECT_NE(board->grid[4][4]->objectImage, nullptr);
    // The cascade the hammer caused ends without chocolate growing.
    EXPECT_TRUE(board->isStill());
    int chocolate = 0;
    for (const auto& row : board->grid)
        for (const GridObject* cell : row) chocolate += cell->chocolateImage ? 1 : 0;
    EXPECT_EQ(chocolate, 1);
}

// While the armed hammer blinks, its slot shows the empty tray between blinks, never the lock
// that a closed slot shows; a closed slot keeps its lock.
TEST_F(HeroItemsTest, AnOpenSlotShowsNoLockUnderItsItem) {
    ASSERT_FALSE(data->isHoleUnlocked(kHammer));
    board(resulttest::rules(0, 20));
    GameLayer* closed = GameLayer::getIns();
    ASSERT_NE(closed, nullptr);
    EXPECT_TRUE(widget<tp::Widget>(closed, "Image_hamberLock")->isVisible());
    EXPECT_FALSE(closed->getHammerWidget()->isVisible());
    scene->removeAllChildren();  // only ever one game scene's board and HUD

    playWithItems(resulttest::rules(0, 20), 2);
    EXPECT_FALSE(widget<tp::Widget>(hud, "Image_hamberLock")->isVisible());
    EXPECT_FALSE(widget<tp::Widget>(hud, "Image_add5Lock")->isVisible());
    press(hammer());
    ASSERT_TRUE(hud->isHammerArmed());
    bool blinkedOff = false;
    for (int frame = 0; frame < 60; ++frame) {
        frames(1);
        if (!blinkedOff && !hammer()->isVisible()) {
            // Kept next to the test program, to look at: the slot between two blinks.
            auto renderer = tp::SdlRenderer::createOffscreen(640, 1136);
            ASSERT_TRUE(renderer);
            tp::Director::getInstance()->drawScene(*renderer);
            EXPECT_TRUE(renderer->savePng("hud-hammer-blinking.png"));
            blinkedOff = true;
        }
        EXPECT_FALSE(widget<tp::Widget>(hud, "Image_hamberLock")->isVisible()) << "frame " << frame;
    }
    EXPECT_TRUE(blinkedOff);
}

TEST_F(HeroItemsTest, ASecondItemWaitsUntilTheHammersCascadeIsOver) {
    GridObjectArray* board = playWithItems(resulttest::rules(0, 20), 2);
    const short moves = board->getLeftMove();
    press(hammer());
    tapAt(board->getCellPosition(4, 4));
    ASSERT_EQ(data->getHeroCount(kHammer), 1);
    // 0.13 s later the refill has not even started: both items are refused, silently.
    seconds(0.13f);
    EXPECT_FALSE(board->canUseHeroAction());
    press(hammer());
    EXPECT_FALSE(hud->isHammerArmed());
    tapAt(board->getCellPosition(2, 2));
    EXPECT_NE(board->grid[2][2]->objectImage, nullptr);
    press(extraSteps());
    EXPECT_EQ(data->getHeroCount(kHammer), 1);
    EXPECT_EQ(data->getHeroCount(kExtraSteps), 2);
    EXPECT_EQ(board->getLeftMove(), moves);
    EXPECT_FALSE(noticeShown());
    // Once the cascade is over the hammer works again.
    seconds(5);
    ASSERT_TRUE(board->isStill());
    press(hammer());
    EXPECT_TRUE(hud->isHammerArmed());
}

TEST_F(HeroItemsTest, TheHammerOnAnIngredientOrOffTheBoardOnlyDisarms) {
    GridObjectArray* board = playWithItems(resulttest::rules(0, 20), 2);
    board->grid[4][4]->color = COLOR_PEACH;
    for (tp::Vec2 at : {board->getCellPosition(4, 4), tp::Vec2(320, 1100)}) {
        press(hammer());
        ASSERT_TRUE(hud->isHammerArmed());
        tapAt(at);
        EXPECT_FALSE(hud->isHammerArmed());
        EXPECT_TRUE(hammer()->isVisible());
    }
    EXPECT_NE(board->grid[4][4]->objectImage, nullptr);
    EXPECT_EQ(data->getHeroCount(kHammer), 2);
    EXPECT_FALSE(board->chocolateHit);
}

TEST_F(HeroItemsTest, TheExtraStepsGiveFiveMovesOrFifteenSeconds) {
    struct Case {
        const char* what;
        Rules rules;
        int moves, seconds;  // added
    } cases[] = {
        {"move level", resulttest::rules(0, 20), 5, 0},
        {"time level", resulttest::rules(0, 0, 60), 0, 15},
    };
    for (const Case& c : cases) {
        GridObjectArray* board = playWithItems(c.rules, 1);
        const short moves = board->getLeftMove();
        const short left = board->getLeftTime();
        press(extraSteps());
        EXPECT_EQ(board->getLeftMove() - moves, c.moves) << c.what;
        // A time level's clock may have ticked once while the item was pressed.
        EXPECT_NEAR(board->getLeftTime() - left, c.seconds, 1) << c.what;
        EXPECT_EQ(data->getHeroCount(kExtraSteps), 0) << c.what;
        EXPECT_EQ(countOf("LabelBMFont_add5Count"), "0") << c.what;
        EXPECT_TRUE(board->chocolateHit) << c.what;
        const std::vector<std::string> played = effects();
        EXPECT_NE(std::find(played.begin(), played.end(), "sfx/colour_bomb_created.mp3"), played.end()) << c.what;
        // Spent: the next press shows the notice and gives nothing.
        press(extraSteps());
        EXPECT_TRUE(noticeShown()) << c.what;
        EXPECT_EQ(board->getLeftMove() - moves, c.moves) << c.what;
        // The next case builds its own level; the notice goes with this HUD.
        board->removeFromParent();
        hud->removeFromParent();
    }
}

TEST_F(HeroItemsTest, WithoutAChargeTheHammerShowsTheItemLackNoticeAndStaysDisarmed) {
    GridObjectArray* board = playWithItems(resulttest::rules(0, 20), 0);
    press(hammer());
    EXPECT_FALSE(hud->isHammerArmed());
    ASSERT_TRUE(noticeShown());
    EXPECT_NE(board->grid[4][4]->objectImage, nullptr);
}

TEST_F(HeroItemsTest, UsingAnItemSpendsOneChargeOfAKnownItemOnly) {
    GridObjectArray* board = playWithItems(resulttest::rules(0, 20), 2);
    struct Case {
        int k;
        int hammers, steps;  // charges after
        bool hit;
    } cases[] = {{0, 2, 2, false}, {6, 2, 2, false}, {3, 1, 2, true}, {4, 1, 1, true}, {3, 0, 1, true}, {3, 0, 1, false}};
    for (const Case& c : cases) {
        board->chocolateHit = false;
        hud->useHero(c.k);
        EXPECT_EQ(data->getHeroCount(kHammer), c.hammers) << c.k;
        EXPECT_EQ(data->getHeroCount(kExtraSteps), c.steps) << c.k;
        EXPECT_EQ(board->chocolateHit, c.hit) << c.k;
    }
}

TEST_F(HeroItemsTest, TheBackButtonOpensOneQuitOfferOnTheBoard) {
    GridObjectArray* board = playWithItems(resulttest::rules(0, 20), 0);
    tp::Widget* back = widget(hud, "Button_back");
    tap(back);
    tap(back);
    const std::vector<EndLayer*> offers = childrenOf<EndLayer>(board);
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_TRUE(offers[0]->isQuitMode());
    EXPECT_FALSE(board->levelFinished);
}

TEST_F(HeroItemsTest, TheBombTheTutorialPointsAtIsTheLowestThenTheLeftmost) {
    GridObjectArray* board = playWithItems(resulttest::rules(0, 20), 0);
    EXPECT_EQ(board->getBombGrid(), nullptr);
    struct Case {
        std::vector<std::pair<int, int>> bombs;
        int row, column;
    } cases[] = {
        {{{2, 3}, {6, 1}}, 6, 1},
        {{{5, 7}, {5, 2}}, 5, 2},
        {{{8, 8}}, 8, 8},
    };
    for (const Case& c : cases) {
        std::vector<int> saved;
        for (const auto& [r, col] : c.bombs) {
            saved.push_back(board->grid[r][col]->color);
            board->grid[r][col]->color = COLOR_BOMB;
        }
        EXPECT_EQ(board->getBombGrid(), board->grid[c.row][c.column]->gridImage);
        for (std::size_t i = 0; i < c.bombs.size(); ++i)
            board->grid[c.bombs[i].first][c.bombs[i].second]->color = saved[i];
    }
}

}  // namespace

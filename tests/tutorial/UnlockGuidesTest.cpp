// The five unlock guides over a real HUD and a real level dialog: each guide's
// steps in order (target, text, touch rule), what a restart forgets, the
// starts of levels 6, 7 and 9, and a guide with nothing to point at.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/ClippingNode.h"
#include "engine/scene/Sprite.h"
#include "tests/tutorial/GuideFixture.h"

using guidetest::GuideFixture;
using tp::Rect;
using tp::Vec2;

namespace {

const Vec2 kFarCorner(3, 3);  // outside every target of every guide

struct Step {
    int step;
    std::function<Rect()> target;  // empty for a text-only step
    bool restricted;
};

// The rectangle a guide should cut for a widget: its world centre, 4 points wider, 2 taller.
Rect widgetTarget(tp::Widget* w) {
    EXPECT_NE(w, nullptr);
    if (!w) return Rect();
    const tp::Size s = w->getContentSize();
    const Vec2 c = w->convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
    return Rect(c.x - s.width / 2, c.y - s.height / 2, s.width + 4, s.height + 2);
}

// A node's own corners taken to world points.
Rect nodeTarget(tp::Node* n) {
    EXPECT_NE(n, nullptr);
    if (!n) return Rect();
    const tp::Size s = n->getContentSize();
    const Vec2 a = n->convertToWorldSpace(Vec2(0, 0)), b = n->convertToWorldSpace(Vec2(s.width, s.height));
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

}  // namespace

class UnlockGuidesTest : public GuideFixture {
protected:
    // Walks the guide on the scene through `steps`: each shows its text and
    // target; a restricted one ignores a tap far away; a tap on it finishes it.
    void walk(const std::vector<Step>& steps) {
        for (const Step& s : steps) {
            SCOPED_TRACE("step " + std::to_string(s.step));
            BaseGuide* g = guide();
            ASSERT_NE(g, nullptr);
            EXPECT_EQ(g->getCurrentStep(), s.step);
            EXPECT_EQ(textOf(g), localized(BaseGuide::stepKey(s.step).c_str()));
            EXPECT_EQ(g->isRestrictTouch(), s.restricted);
            Vec2 tapAt = kFarCorner;
            if (s.target) {
                const Rect expected = s.target();
                ASSERT_FALSE(g->getHighlightRects().empty());
                guidetest::expectRectNear(g->getHighlightRects().back(), expected);
                EXPECT_NE(g->getClipNode(), nullptr);
                tapAt = centreOf(expected);
            } else {
                EXPECT_EQ(g->getClipNode(), nullptr);
            }
            if (s.restricted) {
                tap(kFarCorner);
                frames(1);
                EXPECT_EQ(guide(), g);
                EXPECT_EQ(g->getCurrentStep(), s.step);
                EXPECT_FALSE(BaseGuide::isStepPassed(s.step));
            }
            tap(tapAt);
            frames(1);
            EXPECT_TRUE(BaseGuide::isStepPassed(s.step));
        }
    }

    // The level dialog of `level` over the map, slid in, with its three items open and charged.
    LevelDetailLayer* detail(int level) {
        openUpTo(level);
        for (int slot = 0; slot < LevelDetailLayer::kItemCount; ++slot) {
            data->unlockHeroHole(slot);
            data->ownHero(slot, 2);
        }
        LevelDetailLayer* dialog = openDialog(showMap(), level, guidetest::scoreLevel());
        frames(30);
        return dialog;
    }

    static std::function<Rect()> detailButton(const char* name) {
        return [name] { return widgetTarget(tp::UIHelper::seekWidgetByName(LevelDetailLayer::getIns(), name)); };
    }
};

TEST_F(UnlockGuidesTest, TheHammerGuidePointsAtTheHammerThenTheCellItIsUsedOn) {
    GameLayer* layer = hud(6);
    UnlockHammerGuide::createAndActive();
    tp::Sprite* cell = layer->getBoard()->cellAt(3, 3)->gridImage;
    walk({{1301, [layer] { return widgetTarget(layer->getHammerWidget()); }, true},
          {1302, [cell] { return nodeTarget(cell); }, true},
          {1303, nullptr, false}});
    EXPECT_EQ(guide(), nullptr);
    EXPECT_TRUE(UnlockHammerGuide::isGuideOver());
}

TEST_F(UnlockGuidesTest, TheExtraStepGuidePointsAtTheItemOnce) {
    GameLayer* layer = hud(7);
    UnlockExtraStepGuide::createAndActive();
    walk({{1401, [layer] { return widgetTarget(layer->getExtraStepWidget()); }, true}});
    EXPECT_EQ(guide(), nullptr);
    EXPECT_TRUE(UnlockExtraStepGuide::isGuideOver());
}

// Reaching level 6 or 7 without the win that opens its item (a record from
// elsewhere, the driver's `level N`): the HUD shows a padlock, and the guide
// stays away with its step undone until a start where the item is there.
TEST_F(UnlockGuidesTest, AnItemsGuideWaitsWhileItsSlotIsLocked) {
    struct Case {
        int level, slot, step;
        void (*start)();
        tp::Widget* (*item)(GameLayer*);
    };
    const Case cases[] = {
        {6, 3, 1301, UnlockHammerGuide::createAndActive, [](GameLayer* l) { return l->getHammerWidget(); }},
        {7, 4, 1401, UnlockExtraStepGuide::createAndActive, [](GameLayer* l) { return l->getExtraStepWidget(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        for (tp::Node* child : std::vector<tp::Node*>(scene->getChildren())) child->removeFromParent();
        GameLayer* locked = hudAsRecorded(c.level);
        ASSERT_NE(locked, nullptr);
        ASSERT_FALSE(data->isHoleUnlocked(c.slot));
        ASSERT_FALSE(c.item(locked)->isVisible());
        c.start();
        EXPECT_EQ(guide(), nullptr);
        tap(kFarCorner);
        frames(1);
        EXPECT_FALSE(BaseGuide::isStepPassed(c.step));

        // The next start, with the slot open, points at the item.
        for (tp::Node* child : std::vector<tp::Node*>(scene->getChildren())) child->removeFromParent();
        GameLayer* open = hud(c.level);
        ASSERT_TRUE(c.item(open)->isVisible());
        c.start();
        ASSERT_NE(guide(), nullptr);
        EXPECT_EQ(guide()->getCurrentStep(), c.step);
        guidetest::expectRectNear(guide()->getHighlightRects().back(), widgetTarget(c.item(open)));
    }
}

// The dialog opens each item's guide when it has slid in; both steps pass
// their tap on, so the item is chosen and Start builds the game scene.
TEST_F(UnlockGuidesTest, TheLevelDialogGuidesPointAtTheirItemThenAtStart) {
    struct Case {
        int level;
        const char* item;
        int itemIndex;
        int itemStep;
        std::function<bool()> over;
        bool overAfterStart;
    };
    const Case cases[] = {
        {9, "Button_1", 0, 1001, &UnlockBombGuide::isGuideOver, false},  // its last step waits for the board
        {11, "Button_2", 1, 1101, &UnlockTiaowenGuide::isGuideOver, true},
        {13, "Button_3", 2, 1201, &UnlockBaozhuangGuide::isGuideOver, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        tp::Scene* mapScene = tp::Scene::create();
        tp::Director::getInstance()->replaceScene(mapScene);
        frames(1);
        scene = mapScene;
        EXPECT_FALSE(c.over());
        detail(c.level);
        walk({{c.itemStep, detailButton(c.item), true}});
        EXPECT_TRUE(LevelDetailLayer::isItemChoose(c.itemIndex));  // the tap reached the item
        walk({{c.itemStep + 1, detailButton("Button_start"), true}});
        EXPECT_EQ(c.over(), c.overAfterStart);
        EXPECT_NE(GameScene::boardOf(tp::Director::getInstance()->getRunningScene()), nullptr);
    }
}

TEST_F(UnlockGuidesTest, TheBombGuideEndsOnTheBoardsBombOrLeavesWithoutOne) {
    for (bool withBomb : {true, false}) {
        SCOPED_TRACE(withBomb ? "with a bomb" : "without a bomb");
        for (int step : {1001, 1002, 1003}) BaseGuide::rollbackStep(step);
        for (tp::Node* child : std::vector<tp::Node*>(scene->getChildren())) child->removeFromParent();
        GameLayer* layer = hud(9);
        GridObjectArray* board = layer->getBoard();
        for (int row = 0; row < 9; ++row)
            for (int column = 0; column < 9; ++column)
                if (board->grid[row][column]->color == 999) board->grid[row][column]->color = 1;
        if (withBomb) board->grid[6][2]->color = 999;
        // The dialog's two steps were passed on the map.
        UnlockBombGuide::createAndActive();
        BaseGuide* early = guide();
        ASSERT_NE(early, nullptr);
        EXPECT_EQ(early->getCurrentStep(), 0);  // no dialog: nothing to show yet
        early->removeFromParent();
        BaseGuide::rollbackStep(0);
        for (int step : {1001, 1002}) {
            tp::KeyValueStore::shared().setIntegerForKey(BaseGuide::stepKey(step), 1);
        }
        UnlockBombGuide::createAndActive();
        if (!withBomb) {
            EXPECT_EQ(guide(), nullptr);
            EXPECT_FALSE(UnlockBombGuide::isGuideOver());
            continue;
        }
        tp::Sprite* bomb = board->grid[6][2]->gridImage;
        walk({{1003, [bomb] { return nodeTarget(bomb); }, false}});
        EXPECT_EQ(guide(), nullptr);
        EXPECT_TRUE(UnlockBombGuide::isGuideOver());
    }
}

TEST_F(UnlockGuidesTest, RollbackForgetsTheGuidesOwnStepsOnly) {
    struct Case {
        std::function<void()> rollback;
        std::vector<int> forgotten;
    };
    const Case cases[] = {
        {[] { UnlockHammerGuide::create()->rollbackGuide(); }, {1301, 1302, 1303}},
        {[] { UnlockExtraStepGuide::create()->rollbackGuide(); }, {}},
        {[] { UnlockBombGuide::create()->rollbackGuide(); }, {1001, 1002, 1003}},
        {[] { UnlockTiaowenGuide::create()->rollbackGuide(); }, {1101, 1102}},
        {[] { UnlockBaozhuangGuide::create()->rollbackGuide(); }, {1201, 1202}},
    };
    for (const Case& c : cases) {
        for (int step : guidetest::kAllSteps) tp::KeyValueStore::shared().setIntegerForKey(BaseGuide::stepKey(step), 1);
        c.rollback();
        for (int step : guidetest::kAllSteps) {
            const bool forgotten = std::find(c.forgotten.begin(), c.forgotten.end(), step) != c.forgotten.end();
            EXPECT_EQ(BaseGuide::isStepPassed(step), !forgotten) << step;
        }
    }
}

TEST_F(UnlockGuidesTest, AHammerGuideStoppedAfterItsFirstStepStartsOverAtTheHammer) {
    GameLayer* layer = hud(6);
    UnlockHammerGuide::createAndActive();
    walk({{1301, [layer] { return widgetTarget(layer->getHammerWidget()); }, true}});
    ASSERT_NE(guide(), nullptr);
    EXPECT_EQ(guide()->getCurrentStep(), 1302);
    guide()->removeFromParent();  // the level was left here
    EXPECT_FALSE(UnlockHammerGuide::isGuideOver());
    UnlockHammerGuide::createAndActive();
    ASSERT_NE(guide(), nullptr);
    EXPECT_EQ(guide()->getCurrentStep(), 1301);
    EXPECT_FALSE(BaseGuide::isStepPassed(1301));
}

// Play starting in a level opens that level's guide unless it is over.
TEST_F(UnlockGuidesTest, PlayStartingOpensTheLevelsGuideOnlyUntilItIsOver) {
    struct Case {
        int level;
        int doneStep;   // marked done first when > 0
        int shownStep;  // 0 for no guide
    };
    const Case cases[] = {
        {6, 0, 1301}, {6, 1303, 0}, {7, 0, 1401}, {7, 1401, 0}, {8, 0, 0}, {9, 1003, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " done " + std::to_string(c.doneStep));
        for (int step : guidetest::kAllSteps) BaseGuide::rollbackStep(step);
        if (c.doneStep > 0) tp::KeyValueStore::shared().setIntegerForKey(BaseGuide::stepKey(c.doneStep), 1);
        for (tp::Node* child : std::vector<tp::Node*>(scene->getChildren())) child->removeFromParent();
        GameLayer* layer = hud(c.level);
        layer->getBoard()->excuteStart();
        BaseGuide* g = guide();
        if (c.shownStep == 0) {
            EXPECT_EQ(g, nullptr);
            continue;
        }
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->getCurrentStep(), c.shownStep);
        EXPECT_EQ(g->getLocalZOrder(), BaseGuide::kZOrder);
    }
}

// Without a HUD the guide shows nothing, keeps out of the way, and the next
// tap only marks the empty step.
TEST_F(UnlockGuidesTest, WithoutAHudTheGuideWaitsAndLetsTapsThrough) {
    UnlockHammerGuide::createAndActive();
    BaseGuide* g = guide();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->getDialogueBox(), nullptr);
    EXPECT_EQ(g->getClipNode(), nullptr);
    EXPECT_FALSE(g->isRestrictTouch());
    frames(1);
    tap(Vec2(320, 568));
    frames(1);
    EXPECT_TRUE(BaseGuide::isStepPassed(0));
    EXPECT_FALSE(BaseGuide::isStepPassed(1301));
    EXPECT_EQ(guide(), g);
    EXPECT_TRUE(errors.empty());
}

// A level 6 board with a hole where the hammer step points: the step is
// skipped with an error line and the guide lets every tap through.
TEST_F(UnlockGuidesTest, AHammerStepWithoutItsCellShowsNothingAndBlocksNothing) {
    std::string xml = screentest::levelXml(guidetest::scoreLevel());
    const std::string hole = "<object name=\"grid\" x=\"210\" y=\"228\" width=\"70\" height=\"76\"/>\n";
    const std::size_t at = xml.find(hole);
    ASSERT_NE(at, std::string::npos);
    xml.erase(at, hole.size());
    data->unlockHeroHole(3);  // the win of level 5 opened the hammer
    data->level = 6;
    GridObjectArray* board = GridObjectArray::createWithPlayData(data);
    board->initWithtmx(tp::TmxMap::createWithXml(xml, "hole at 3,3"));
    scene->addChild(board, 1, GameScene::kBoardTag);
    GameLayer* layer = GameLayer::create(board);
    ASSERT_NE(layer, nullptr);
    scene->addChild(layer, 2);
    board->initUI(layer);
    frames(50);
    ASSERT_EQ(board->cellAt(3, 3)->gridImage, nullptr);

    UnlockHammerGuide::createAndActive();
    walk({{1301, [layer] { return widgetTarget(layer->getHammerWidget()); }, true}});
    BaseGuide* g = guide();
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(g->isRestrictTouch());
    EXPECT_FALSE(loggedContaining("lead1301"));
    EXPECT_TRUE(loggedContaining("lead1302"));
    EXPECT_FALSE(BaseGuide::isStepPassed(1302));
}

// A player who has just won level 8 opens level 9: the colour bomb guide
// points at the new item, then at Start, then at the bomb on the board, and
// never shows again.
#include <gtest/gtest.h>

#include "engine/scene/ClippingNode.h"
#include "engine/scene/Sprite.h"
#include "tests/tutorial/GuideFixture.h"
#include "tests/tutorial/TeachTestSupport.h"

using guidetest::GuideFixture;
using tp::Rect;
using tp::Vec2;

class GuideScenarioTest : public GuideFixture {
protected:
    static tp::Widget* detailWidget(const char* name) {
        return tp::UIHelper::seekWidgetByName(LevelDetailLayer::getIns(), name);
    }
};

TEST_F(GuideScenarioTest, LevelNineJustOpenedTheBombGuideLeadsFromTheItemToTheBoard) {
    openUpTo(8);
    data->level = 8;
    data->unlockNextLevel();  // the win of level 8
    ASSERT_TRUE(data->isLevelUnlock(9));
    ASSERT_TRUE(data->isHoleUnlocked(0));
    ASSERT_GT(data->getHeroCount(0), 0);

    PathLayer* map = showMap();
    openDialog(map, 9, guidetest::scoreLevel());
    EXPECT_EQ(guide(), nullptr);  // not before the dialog has slid in
    frames(30);
    BaseGuide* g = guide();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->getCurrentStep(), 1001);
    EXPECT_EQ(textOf(g), "Tap here to bring a colour bomb into the level!");
    tp::Widget* item = detailWidget("Button_1");
    ASSERT_NE(item, nullptr);
    const Vec2 itemAt = maptest::MapFixture::worldCentre(item);
    ASSERT_FALSE(g->getHighlightRects().empty());
    EXPECT_TRUE(g->getHighlightRects().back().containsPoint(itemAt));

    // The screen is dark but for the item, and the box keeps clear of it.
    {
        teachtest::Picture picture(g->getClipNode());
        ASSERT_TRUE(picture.loaded());
        EXPECT_TRUE(picture.lit(itemAt));
        EXPECT_TRUE(picture.dark(maptest::MapFixture::worldCentre(detailWidget("Button_start"))));
        EXPECT_TRUE(picture.dark(Vec2(20, 20)));
        const tp::Node* box = g->getDialogueBox();
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->getBoundingBox().containsPoint(itemAt));
    }

    tap(itemAt + Vec2(0, 300));  // beside the item: nothing happens
    frames(1);
    EXPECT_EQ(g->getCurrentStep(), 1001);
    EXPECT_FALSE(LevelDetailLayer::isItemChoose(0));

    tap(itemAt);
    frames(1);
    EXPECT_TRUE(LevelDetailLayer::isItemChoose(0));
    EXPECT_EQ(g->getCurrentStep(), 1002);

    tap(maptest::MapFixture::worldCentre(detailWidget("Button_start")));
    frames(1);
    tp::Scene* game = tp::Director::getInstance()->getRunningScene();
    GridObjectArray* board = GameScene::boardOf(game);
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(BaseGuide::isStepPassed(1002));
    EXPECT_FALSE(UnlockBombGuide::isGuideOver());

    frames(330);  // slide-in, goal banner and TangSheng's wait: play starts, the guide points at the bomb
    g = guide();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->getCurrentStep(), 1003);
    EXPECT_FALSE(g->isRestrictTouch());
    tp::Sprite* bomb = board->getBombGrid();
    ASSERT_NE(bomb, nullptr);
    const Vec2 bombAt = bomb->getParent()->convertToWorldSpace(bomb->getPosition());
    ASSERT_FALSE(g->getHighlightRects().empty());
    EXPECT_TRUE(g->getHighlightRects().back().containsPoint(bombAt));
    {
        teachtest::Picture picture(g->getClipNode());
        ASSERT_TRUE(picture.loaded());
        EXPECT_TRUE(picture.lit(bombAt));
        EXPECT_TRUE(picture.dark(bombAt + Vec2(0, 120)));
    }

    tap(Vec2(320, 100));
    frames(1);
    EXPECT_EQ(guide(), nullptr);
    EXPECT_TRUE(UnlockBombGuide::isGuideOver());
    EXPECT_TRUE(errors.empty());
}

TEST_F(GuideScenarioTest, AFinishedDialogGuideDoesNotOpenAgain) {
    struct Case {
        int level;
        int lastStep;
    };
    for (const Case& c : {Case{9, 1003}, Case{11, 1102}, Case{13, 1202}}) {
        SCOPED_TRACE(c.level);
        tp::KeyValueStore::shared().setIntegerForKey(BaseGuide::stepKey(c.lastStep), 1);
        openUpTo(c.level);
        PathLayer* map = showMap();
        openDialog(map, c.level, guidetest::scoreLevel());
        frames(30);
        EXPECT_EQ(guide(), nullptr);
        map->removeFromParent();
    }
}

TEST_F(GuideScenarioTest, TheClockOfATimeLevelWaitsWhileTheGuidePointsAtTheBomb) {
    // Level 9 is a time level: its seconds are for play, not for reading the guide.
    openUpTo(8);
    data->level = 8;
    data->unlockNextLevel();  // the win of level 8 opens the bomb's slot
    PathLayer* map = showMap();
    guidetest::Rules timeLevel = {{"targetMode", 0},      {"timeLimit", 60},      {"scoreTarget1", 1000},
                                  {"scoreTarget2", 2000}, {"scoreTarget3", 4000}};
    openDialog(map, 9, timeLevel);
    frames(30);
    tap(maptest::MapFixture::worldCentre(detailWidget("Button_1")));
    frames(1);
    tap(maptest::MapFixture::worldCentre(detailWidget("Button_start")));
    frames(1);
    GridObjectArray* board = GameScene::boardOf(tp::Director::getInstance()->getRunningScene());
    ASSERT_NE(board, nullptr);
    frames(330);  // play has started and the guide points at the bomb
    ASSERT_NE(guide(), nullptr);
    ASSERT_EQ(guide()->getCurrentStep(), 1003);
    EXPECT_EQ(board->getLeftTime(), 60);
    frames(10 * 60);
    EXPECT_EQ(board->getLeftTime(), 60) << "ten seconds of reading cost nothing";
    tap(Vec2(320, 100));
    frames(1);
    EXPECT_EQ(guide(), nullptr);
    frames(61);
    EXPECT_EQ(board->getLeftTime(), 59);
}

// The level detail dialog: the texts it fills from the level and the record,
// the rules of the three pre-level items, the guide hook, and the start of the
// level with the chosen items placed on the board and spent.
#include "Classes/board/GridObject.h"
#include "Classes/board/GridObjectArray.h"
#include "Classes/game/GameScene.h"
#include "Classes/shell/NoticeLayer.h"
#include "MapFixture.h"
#include "engine/ui/LabelBMFontWidget.h"
#include "engine/ui/UIHelper.h"

using maptest::MapFixture;
using maptest::Rules;

namespace {

// Level rules shared by the tests that need a playable level but not a particular goal; openDialog
// turns them into an in-memory map.
const Rules kScoreLevel = {{"targetMode", 0}, {"moveLimit", 20}, {"scoreTarget1", 5000},
                           {"scoreTarget2", 8000}, {"scoreTarget3", 12000}};

std::string textOf(LevelDetailLayer* dialog, const char* name) {
    auto* label = tp::UIHelper::seek<tp::LabelBMFontWidget>(dialog, name);
    // A missing label comes back as readable text, so the comparison fails with the widget's name
    // in the message instead of crashing on a null pointer.
    return label ? label->getText() : "<missing " + std::string(name) + ">";
}

bool shown(LevelDetailLayer* dialog, const std::string& name) {
    tp::Widget* widget = tp::UIHelper::seekWidgetByName(dialog, name);
    // Recorded as a failure here because the false returned below would otherwise let an
    // EXPECT_FALSE(shown(...)) pass on a misspelt name.
    EXPECT_NE(widget, nullptr) << name;
    return widget && widget->isVisible();
}

int noticesOn(tp::Node* node) {
    int n = 0;
    // Counts direct children only; each successful cast adds 1, so a notice nested deeper would be
    // missed.
    for (tp::Node* child : node->getChildren()) n += dynamic_cast<NoticeLayer*>(child) != nullptr;
    return n;
}

}  // namespace

TEST_F(MapFixture, TheGoalTextFollowsTheLevelsTargetMode) {
    struct Case {
        int mode;
        const char* expected;
    };
    // Modes 0 to 3 each have a text, and only mode 0 quotes a number, taken from scoreTarget1.
    // Mode 7 stands for a mode without a text and must give an empty string, not a leftover one.
    const Case cases[] = {
        {0, "Score 5000 points"},
        {1, "Clear all the jelly"},
        {2, "Bring down the peaches and elixirs"},
        {3, "Collect the gourds"},
        {7, ""},
    };
    PathLayer* map = showMap();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        LevelDetailLayer* dialog = openDialog(map, 6, {{"targetMode", c.mode}, {"scoreTarget1", 5000}});
        EXPECT_EQ(dialog->getTargetString(), c.expected);
        EXPECT_EQ(textOf(dialog, "target"), c.expected);
        // Removed before the next case opens its own, so that no two dialogs share the map.
        dialog->removeFromParent();
    }
}

TEST_F(MapFixture, TheDialogShowsTheLevelItsStarsAndTheBestScore) {
    openUpTo(7);
    // Two stars out of three, so star1 and star2 must be visible and star3 hidden.
    data->setLevelStarCount(7, 2);
    data->setMaxScore(7, 6420);
    PathLayer* map = showMap();
    LevelDetailLayer* dialog = openDialog(map, 7, kScoreLevel);
    EXPECT_EQ(textOf(dialog, "title"), "Level 7");
    EXPECT_EQ(textOf(dialog, "bestscore"), "Best: 6420");
    EXPECT_EQ(textOf(dialog, "LabelBMFont_7"), "Pick your helpers");
    EXPECT_EQ(textOf(dialog, "labelStart"), "Start");
    EXPECT_TRUE(shown(dialog, "star1"));
    EXPECT_TRUE(shown(dialog, "star2"));
    EXPECT_FALSE(shown(dialog, "star3"));
    EXPECT_EQ(LevelDetailLayer::getIns(), dialog);
    // The streamed part is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    dialog->removeFromParent();
    // A level not yet played has no best score to show: no "Best: 0".
    LevelDetailLayer* fresh = openDialog(map, 6, kScoreLevel);
    // Level 6 was opened by openUpTo(7) but never given a score, which is what sets it apart from
    // level 7.
    EXPECT_EQ(textOf(fresh, "title"), "Level 6");
    EXPECT_FALSE(shown(fresh, "bestscore"));
}

TEST_F(MapFixture, ItemsShowByOpenSlotWithTheirCharges) {
    data->unlockHeroHole(1);
    data->ownHero(1, 4);
    data->unlockHeroHole(2);  // open, but no charges
    PathLayer* map = showMap();
    LevelDetailLayer* dialog = openDialog(map, 1, kScoreLevel);
    struct Case {
        int k;
        bool available;
        const char* count;
    };
    // The record counts slots from 0 and the widgets from 1: unlockHeroHole(1) with 4 charges is
    // item2 showing "4", and slot 2 is item3 showing "0". Slot 0 stays closed, so item1 has no
    // count to compare.
    const Case cases[] = {{1, false, nullptr}, {2, true, "4"}, {3, true, "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k);
        const std::string k = std::to_string(c.k);
        EXPECT_EQ(shown(dialog, "item" + k), c.available);
        EXPECT_EQ(shown(dialog, "itemCount" + k), c.available);
        // The quest widget is the inverse of the item: a slot shows one or the other, never both.
        EXPECT_EQ(shown(dialog, "quest" + k), !c.available);
        EXPECT_FALSE(shown(dialog, "choose" + k));
        if (c.count) {
            EXPECT_EQ(textOf(dialog, ("itemCount" + k).c_str()), c.count);
        }
    }
}

TEST_F(MapFixture, ALockedItemShowsTheNoticeOnceHoweverOftenItIsTapped) {
    PathLayer* map = showMap();
    LevelDetailLayer* dialog = openDialog(map, 1, kScoreLevel);
    frames(30);  // slid in
    // Measured after the slide, since a world point taken while the dialog still moves would no
    // longer lie on the button when tapped.
    const tp::Vec2 slot = worldCentre(tp::UIHelper::seekWidgetByName(dialog, "Button_1"));
    for (int i = 0; i < 3; ++i) tap(slot);
    EXPECT_EQ(noticesOn(dialog), 1);
    EXPECT_TRUE(NoticeLayer::isShowing());
    EXPECT_FALSE(LevelDetailLayer::isItemChoose(0));
    EXPECT_FALSE(shown(dialog, "choose1"));
    // The notice says so in the player's language.
    NoticeLayer* notice = nullptr;
    for (tp::Node* child : dialog->getChildren())
        if (auto* found = dynamic_cast<NoticeLayer*>(child)) notice = found;
    ASSERT_NE(notice, nullptr);
    auto* title = tp::UIHelper::seek<tp::LabelBMFontWidget>(notice, "LabelBMFont_title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getText(), "Not open yet");
    // Closed, the next tap shows it again.
    notice->close();
    // Called directly rather than by touch. No frame runs between the close and the count, so a
    // closed notice still attached beside the new one would make it 2.
    dialog->chooseItem1();
    EXPECT_EQ(noticesOn(dialog), 1);
}

TEST_F(MapFixture, AnItemWithoutChargesCannotBeChosenAndChoosingTwiceUnchooses) {
    data->unlockHeroHole(1);
    data->unlockHeroHole(2);
    data->ownHero(2, 1);
    PathLayer* map = showMap();
    LevelDetailLayer* dialog = openDialog(map, 1, kScoreLevel);
    frames(30);

    // Button_2 belongs to index 1. The slot is open, so the tap brings no notice, but with zero
    // charges it must not set the flag or show the mark either.
    tap(worldCentre(tp::UIHelper::seekWidgetByName(dialog, "Button_2")));  // open, no charges
    EXPECT_FALSE(LevelDetailLayer::isItemChoose(1));
    EXPECT_FALSE(shown(dialog, "choose2"));
    EXPECT_EQ(noticesOn(dialog), 0);

    // One point serves both taps: the first sets flag 2 and shows choose3, the second clears both
    // again.
    const tp::Vec2 three = worldCentre(tp::UIHelper::seekWidgetByName(dialog, "Button_3"));
    tap(three);
    EXPECT_TRUE(LevelDetailLayer::isItemChoose(2));
    EXPECT_TRUE(shown(dialog, "choose3"));
    tap(three);
    EXPECT_FALSE(LevelDetailLayer::isItemChoose(2));
    EXPECT_FALSE(shown(dialog, "choose3"));

    // Out-of-range indexes are never chosen.
    EXPECT_FALSE(LevelDetailLayer::isItemChoose(-1));
    // The three items use indexes 0 to 2, so 3 is the first one past the end.
    EXPECT_FALSE(LevelDetailLayer::isItemChoose(3));
}

TEST_F(MapFixture, ChosenFlagsOutliveTheDialogUntilTheNextOneOpens) {
    data->unlockHeroHole(0);
    data->ownHero(0, 2);
    PathLayer* map = showMap();
    LevelDetailLayer* dialog = openDialog(map, 1, kScoreLevel);
    dialog->chooseItem1();
    dialog->removeFromParent();
    frames(1);
    EXPECT_EQ(LevelDetailLayer::getIns(), nullptr);
    // The flag is read through a static function with no dialog left, so it cannot be stored in
    // the dialog object.
    EXPECT_TRUE(LevelDetailLayer::isItemChoose(0));
    // The charge is still there, so only the opening of a new dialog can account for the cleared
    // flag.
    openDialog(map, 1, kScoreLevel);
    EXPECT_FALSE(LevelDetailLayer::isItemChoose(0));
}

TEST_F(MapFixture, OnlyLevelsNineElevenAndThirteenHaveAGuide) {
    struct Case {
        int level;
        const char* guide;
    };
    // The neighbours 8 and 10 are included to catch a range check where exact levels are needed.
    const Case cases[] = {{8, nullptr}, {9, "UnlockBombGuide"}, {10, nullptr}, {11, "UnlockTiaowenGuide"},
                          {13, "UnlockBaozhuangGuide"}, {1, nullptr}};
    for (const Case& c : cases) {
        const char* guide = LevelDetailLayer::guideForLevel(c.level);
        // Null is turned into an empty string on both sides, since EXPECT_STREQ treats null and ""
        // as different; a level without a guide may therefore return either.
        EXPECT_STREQ(guide ? guide : "", c.guide ? c.guide : "") << c.level;
    }
}

TEST_F(MapFixture, StartBuildsTheGameSceneWithTheChosenItemPlacedAndSpent) {
    data->unlockHeroHole(0);
    data->ownHero(0, 2);
    PathLayer* map = showMap();
    LevelDetailLayer* dialog = openDialog(map, 3, kScoreLevel);
    frames(30);
    dialog->chooseItem1();
    tap(worldCentre(tp::UIHelper::seekWidgetByName(dialog, "Button_start")));
    EXPECT_EQ(LevelDetailLayer::getIns(), nullptr);
    // The new scene is looked up only after a frame has run, whereas the dialog must already be
    // gone right after the tap.
    frames(1);
    tp::Scene* running = tp::Director::getInstance()->getRunningScene();
    GridObjectArray* board = GameScene::boardOf(running);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(data->level, 3);
    // Two charges were owned and one item was chosen, so exactly one is left.
    EXPECT_EQ(data->getHeroCount(0), 1);
    int bombs = 0;
    // Looks through the whole 9 by 9 grid because the test does not fix where the item lands. A
    // cell adds 1 only if it holds an object with code 999, so a total of 1 also rules out a
    // second placement.
    for (int row = 0; row < 9; ++row)
        for (int column = 0; column < 9; ++column)
            bombs += board->grid[row][column]->objectImage && board->grid[row][column]->color == 999;
    EXPECT_EQ(bombs, 1);
    EXPECT_NE(running->getChildByTag(GameScene::kBoardTag), nullptr);
    EXPECT_EQ(running->getChildrenCount(), 2u);  // the board and its HUD
}

TEST_F(MapFixture, StartWithoutALevelFileIsLoggedAndTheDialogStays) {
    PathLayer* map = showMap();
    // Selected by hand because openDialog always builds a map from its rules and so cannot pass a
    // null one. The selection still has to come before the dialog is created, as it does there.
    map->selectLevel(99, nullptr);
    LevelDetailLayer* dialog = LevelDetailLayer::create();
    map->addChild(dialog, PathLayer::kDetailZ);
    EXPECT_EQ(dialog->getTargetString(), "");
    dialog->startGame();
    // Gives a scene change, had one been requested, the chance to show before the running scene is
    // compared.
    frames(1);
    EXPECT_TRUE(loggedContaining("level 99"));
    EXPECT_EQ(tp::Director::getInstance()->getRunningScene(), scene);
    EXPECT_EQ(LevelDetailLayer::getIns(), dialog);
}

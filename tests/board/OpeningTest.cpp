// The opening of a level and the clock of a time level: a tap skips the goal
// banner on every level of the game, lessons included; a time level's clock
// stands still while a lesson step is on screen and runs on when it goes.
#include <gtest/gtest.h>

#include <string>

#include "Classes/data/PlayData.h"
#include "Classes/tutorial/KTTeachLayer.h"
#include "TurnTestSupport.h"

namespace {

using boardtest::Properties;
using boardtest::TurnFixture;

constexpr int kLevelFiles = 15;

class OpeningTest : public TurnFixture {
protected:
    static void tap(tp::Vec2 at) {
        tp::TouchDispatcher* touches = tp::Director::getInstance()->getTouchDispatcher();
        touches->touchesBegan({1}, {at});
        touches->touchesEnded({1}, {at});
    }
};

TEST_F(OpeningTest, ATapSkipsTheBannerOnEveryLevelLessonsIncluded) {
    // A new player: every lesson is still to come. TangSheng holds play 1.2 s after the banner.
    for (int level = 1; level <= kLevelFiles; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        tp::Director::getInstance()->reset();
        data->level = static_cast<uint16_t>(level);
        tp::TmxMap* map = tp::TmxMap::create("level/" + std::to_string(level) + ".tmx");
        ASSERT_NE(map, nullptr);
        tp::Scene* scene = GameScene::createFromMap(map, 0, data);
        ASSERT_NE(scene, nullptr);
        tp::Director::getInstance()->runWithScene(scene);
        GridObjectArray* board = GameScene::boardOf(scene);
        seconds(0.8f);  // the slide-in is over, the banner is up
        ASSERT_NE(board->getChildByTag(GridObjectArray::kGoalBannerTag), nullptr);
        tap(tp::Vec2(320, 568));
        EXPECT_EQ(board->getChildByTag(GridObjectArray::kGoalBannerTag), nullptr);
        seconds(1.3f);
        EXPECT_TRUE(board->playStarted) << "play starts 1.2 s after the tap, not 2.5 + 1.2 s after the slide-in";
    }
}

TEST_F(OpeningTest, ATimeLevelsClockWaitsWhileALessonStepIsOnScreen) {
    const Properties rules = {{"numberOfColours", 5}, {"targetMode", 0},      {"timeLimit", 60},
                              {"scoreTarget1", 1000}, {"scoreTarget2", 2000}, {"scoreTarget3", 4000},
                              {"randomSeed", 7}};
    GridObjectArray* board = play(rules);
    seconds(2.0f);
    EXPECT_EQ(board->getLeftTime(), 58);
    // Seconds after the step shows:  0 to 5  the clock stands;  a tap ends the group's last step;
    // a whole second later the clock ticks again.
    int step = 4;  // a whole-screen step that any tap ends
    seconds(0.5f);
    KTTeachLayer::create()->setLeadSeq(step);
    frames(1);
    ASSERT_TRUE(board->isClockHeld());
    seconds(5.0f);
    EXPECT_EQ(board->getLeftTime(), 58) << "half a second into the third second, the lesson came";
    tap(tp::Vec2(320, 568));
    frames(1);
    EXPECT_FALSE(board->isClockHeld());
    seconds(0.95f);
    EXPECT_EQ(board->getLeftTime(), 58);
    seconds(0.1f);
    EXPECT_EQ(board->getLeftTime(), 57);
    seconds(3.0f);
    EXPECT_EQ(board->getLeftTime(), 54);
}

}  // namespace

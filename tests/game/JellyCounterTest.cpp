// The jelly counter of a jelly level's HUD: the jellies still to clear, under the
// target, following every jelly a crush clears (a double jelly counts once, when
// its last layer goes); other levels do not show it.
#include <gtest/gtest.h>

#include "Classes/game/GameLayer.h"
#include "board/TurnTestSupport.h"
#include "engine/ui/LabelBMFontWidget.h"
#include "engine/ui/UIHelper.h"

namespace {

using boardtest::Properties;

class JellyCounterTest : public boardtest::TurnFixture {
protected:
    static tp::Widget* find(const char* name) { return tp::UIHelper::seekWidgetByName(GameLayer::getIns(), name); }
    static std::string count() {
        auto* label = dynamic_cast<tp::LabelBMFontWidget*>(find("LabelBMFont_jellyCount"));
        return label ? label->getText() : "<missing>";
    }
    static Properties rules(int mode) {
        return {{"numberOfColours", 5}, {"targetMode", mode},   {"moveLimit", 20},     {"scoreTarget1", 1000},
                {"scoreTarget2", 2000}, {"scoreTarget3", 4000}, {"randomSeed", 7}};
    }
};

TEST_F(JellyCounterTest, AJellyLevelCountsTheJelliesLeftAsTheyAreCleared) {
    std::vector<std::string> rows = boardtest::fullBoard();
    rows[6] = "jjJ......";
    GridObjectArray* board = play(rules(1), rows);
    ASSERT_EQ(board->jellyLeft, 3);
    ASSERT_NE(find("ImageView_jelly"), nullptr);
    EXPECT_TRUE(find("ImageView_jelly")->isVisible());
    EXPECT_TRUE(find("LabelBMFont_jellyCount")->isVisible());
    EXPECT_EQ(count(), "3");
    board->objectCrushWithoutSpecial(6, 0, true);
    board->objectCrushWithoutSpecial(6, 2, true);  // the double jelly loses one layer
    seconds(1.0f);
    EXPECT_EQ(board->jellyLeft, 2);
    EXPECT_EQ(count(), "2");
}

TEST_F(JellyCounterTest, OtherLevelsShowNoJellyCounter) {
    play(rules(0));
    ASSERT_NE(find("LabelBMFont_jellyCount"), nullptr);
    EXPECT_FALSE(find("LabelBMFont_jellyCount")->isVisible());
    EXPECT_FALSE(find("ImageView_jelly")->isVisible());
}

}  // namespace

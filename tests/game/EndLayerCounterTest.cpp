// The continue offer's counters stay inside their capsules however long the
// score runs, and a short count keeps the layout's size.
#include <gtest/gtest.h>

#include "Classes/game/EndLayer.h"
#include "ResultFixture.h"
#include "engine/ui/LabelAtlasWidget.h"

namespace {

using resulttest::ResultFixture;

// Opens the continue offer with a long and a short score and compares the drawn width of the score
// counter with its capsule. Both boards are made in one test, each removed before the next.
class EndLayerCounterTest : public ResultFixture {};

TEST_F(EndLayerCounterTest, ALongScoreShrinksIntoItsCapsuleAndAShortOneKeepsItsSize) {
    struct Case {
        int score, target;
        bool shrinks;
    } cases[] = {{12940, 15000, true}, {80, 1000, false}};
    for (const Case& c : cases) {
        GridObjectArray* owner = board(resulttest::rules(0, 20));
        owner->score = c.score;
        owner->scoreTarget[0] = c.target;
        owner->showLoseLayer();
        frames(1);
        EndLayer* offer = childrenOf<EndLayer>(owner).at(0);
        auto* label = widget<tp::LabelAtlasWidget>(offer, "LabelAtlas_1");
        tp::Widget* capsule = widget(offer, "Image_counter1");
        ASSERT_NE(label, nullptr);
        ASSERT_NE(capsule, nullptr);
        // The content size leaves the scale out, so both widths are multiplied by their own scale.
        const float drawn = label->getContentSize().width * label->getScaleX();
        EXPECT_LE(drawn, capsule->getContentSize().width * capsule->getScaleX()) << c.score;
        // 0.8 is the layout's scale. "12940/15000" has to go below it, "80/1000" keeps it; 1e-4
        // absorbs rounding.
        EXPECT_EQ(label->getScaleX() < 0.8f - 1e-4f, c.shrinks) << c.score;
        owner->removeFromParent();
    }
}

}  // namespace

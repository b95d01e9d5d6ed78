// The teach overlay: where each step darkens the screen and where it lets the
// player through, the pointing hand, the touch rules and the group ends.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/ClippingNode.h"
#include "Classes/shell/Localized.h"
#include "Classes/tutorial/UnlockExtraStepGuide.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LabelText.h"
#include "engine/scene/Sprite.h"
#include "tests/tutorial/TeachTestSupport.h"

using teachtest::Picture;
using teachtest::TeachFixture;
using tp::Rect;
using tp::Vec2;

namespace {

// The hand is the overlay's only child anchored at its top-left corner.
tp::Node* handOf(KTTeachLayer* layer) {
    for (tp::Node* child : layer->getChildren())
        if (child->getAnchorPoint().x == 0 && child->getAnchorPoint().y == 1) return child;
    return nullptr;
}

}  // namespace

class TeachStepTest : public TeachFixture {};

// Each move-teaching step: the dark layer is cut exactly around the first hole,
// the hand runs from one highlighted piece to the other, and the tap on the
// piece passes while a tap elsewhere is kept from the game.
TEST_F(TeachStepTest, MoveStepsCutTheirHolesUnderTheHandAndPassOnlyTheTaughtPiece) {
    struct Case {
        int step;
        Rect hole;      // the first hole
        Vec2 from, to;  // the hand
        Vec2 dark;      // a point beside the pieces that stays dark
        int counterAfter;
    };
    const Case cases[] = {
        {1, {460, 606, 70, 76}, {495, 644}, {565, 644}, {495, 687}, 2},
        {2, {320, 606, 70, 76}, {355, 644}, {355, 568}, {355, 687}, 3},
        {3, {110, 530, 70, 76}, {145, 568}, {215, 568}, {145, 611}, 4},
        {5, {355, 681, 70, 76}, {390, 719}, {460, 719}, {390, 762}, 6},
        {7, {425, 529, 70, 76}, {460, 567}, {460, 491}, {460, 610}, 8},
        {10, {216, 528, 280, 76}, {461, 566}, {391, 566}, {461, 609}, 11},
        {11, {356, 452, 70, 76}, {391, 490}, {391, 414}, {391, 533}, 0},
        {12, {216, 452, 70, 152}, {251, 566}, {251, 490}, {251, 609}, 0},
        {13, {182, 528, 350, 76}, {357, 642}, {357, 566}, {357, 685}, 14},
        {14, {322, 528, 70, 152}, {357, 566}, {357, 642}, {357, 523}, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("step " + std::to_string(c.step));
        int counter = c.step;
        KTTeachLayer* layer = show(counter);
        ASSERT_EQ(overlay(), layer);
        EXPECT_EQ(counter, c.counterAfter);
        ASSERT_NE(layer->getClipNode(), nullptr);

        Picture picture(layer->getClipNode());
        ASSERT_TRUE(picture.loaded());
        EXPECT_TRUE(picture.lit(c.from));
        EXPECT_TRUE(picture.lit(c.to));
        EXPECT_TRUE(picture.dark(c.dark));
        EXPECT_TRUE(picture.dark(Vec2(20, 20)));
        // Two points either side of each edge of the first hole.
        const float midX = c.hole.midX(), midY = c.hole.midY();
        EXPECT_TRUE(picture.lit(Vec2(c.hole.minX() + 2, midY)));
        EXPECT_TRUE(picture.lit(Vec2(c.hole.maxX() - 3, midY)));
        EXPECT_TRUE(picture.lit(Vec2(midX, c.hole.minY() + 2)));
        EXPECT_TRUE(picture.lit(Vec2(midX, c.hole.maxY() - 3)));
        const Rect& touch = layer->getTouchRect();

        tp::Node* hand = handOf(layer);
        ASSERT_NE(hand, nullptr);
        EXPECT_EQ(hand->getPosition(), c.from);
        frames(49);  // 0.2 s wait and the 0.6 s push
        EXPECT_NEAR(hand->getPosition().x, c.to.x, 0.5f);
        EXPECT_NEAR(hand->getPosition().y, c.to.y, 0.5f);

        if (c.counterAfter != 0) {
            EXPECT_TRUE(touch.containsPoint(c.from));
            EXPECT_TRUE(tapReachesGame(c.from));
            EXPECT_FALSE(tapReachesGame(c.dark));
            EXPECT_FALSE(tapReachesGame(Vec2(600, 1100)));
            EXPECT_EQ(overlay(), layer);
        }
        KTTeachLayer::removeTeach();
        EXPECT_EQ(overlay(), nullptr);
    }
}

// A round of the hand takes 1.8 s: wait, show, push, fade, back to the start, rest.
// It runs four rounds and then stays put, faded out.
TEST_F(TeachStepTest, HandFadesReturnsAndStopsAfterFourRounds) {
    int counter = 1;
    KTTeachLayer* layer = show(counter);
    tp::Node* hand = handOf(layer);
    ASSERT_NE(hand, nullptr);
    frames(59);  // near the end of the fade
    EXPECT_LT(hand->getOpacity(), 40);
    frames(2);  // placed back at the start, invisible while it rests
    EXPECT_EQ(hand->getPosition(), Vec2(495, 644));
    frames(54);  // 1.92 s: the second round is still waiting
    EXPECT_EQ(hand->getOpacity(), 0);
    frames(7);  // 2.03 s: shown again
    EXPECT_EQ(hand->getOpacity(), 255);
    frames(60 * 6);  // past 7.2 s
    EXPECT_EQ(hand->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(hand->getOpacity(), 0);
    EXPECT_EQ(hand->getPosition(), Vec2(495, 644));
}

TEST_F(TeachStepTest, CircleStepsLightOnlyTheirCircle) {
    struct Case {
        int step;
        Vec2 centre;
        float radius;
    };
    const Case cases[] = {{6, {460, 567}, 60}, {16, {255, 742}, 80}};
    for (const Case& c : cases) {
        SCOPED_TRACE("step " + std::to_string(c.step));
        int counter = c.step;
        KTTeachLayer* layer = show(counter);
        ASSERT_NE(layer->getClipNode(), nullptr);
        Picture picture(layer->getClipNode());
        ASSERT_TRUE(picture.loaded());
        for (float angle : {0.0f, 1.3f, 2.9f, 4.4f}) {
            const Vec2 unit(std::cos(angle), std::sin(angle));
            EXPECT_TRUE(picture.lit(c.centre + unit * (c.radius - 4))) << angle;
            EXPECT_TRUE(picture.dark(c.centre + unit * (c.radius + 4))) << angle;
        }
        EXPECT_EQ(handOf(layer), nullptr);
        KTTeachLayer::removeTeach();
    }
}

// Full-screen steps have no hole at all and let every tap through.
TEST_F(TeachStepTest, FullScreenStepsDarkenEverything) {
    for (int step : {4, 8, 9, 15, 24}) {
        SCOPED_TRACE("step " + std::to_string(step));
        int counter = step;
        KTTeachLayer* layer = show(counter);
        Picture picture(layer->getClipNode());
        ASSERT_TRUE(picture.loaded());
        for (Vec2 p : {Vec2(5, 5), Vec2(320, 568), Vec2(635, 1130)}) EXPECT_TRUE(picture.dark(p));
        EXPECT_EQ(layer->getTouchRect().size.width, 640);
        KTTeachLayer::removeTeach();
    }
}

class TeachRuleTest : public TeachFixture {};

// A counter that names no step changes nothing and shows nothing.
TEST_F(TeachRuleTest, CountersOutsideTheStepsShowNothing) {
    for (int start : {0, -3, 25, 200}) {
        int counter = start;
        show(counter);
        EXPECT_EQ(counter, start);
        EXPECT_EQ(overlay(), nullptr);
    }
    EXPECT_EQ(errors.size(), 2u);  // 25 and 200 are reported; 0 and below mean "no lesson"
}

// The next step's overlay takes the place of the one before.
TEST_F(TeachRuleTest, AStepReplacesThePreviousOverlay) {
    int counter = 1;
    KTTeachLayer* first = show(counter);
    first->retain();
    KTTeachLayer* second = show(counter);
    EXPECT_EQ(overlay(), second);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(counter, 3);
    int onScene = 0;
    for (tp::Node* child : scene->getChildren()) onScene += dynamic_cast<KTTeachLayer*>(child) ? 1 : 0;
    EXPECT_EQ(onScene, 1);
    first->release();
}

// Steps 6 and 9 advance on any tap, and the tap still reaches the game.
TEST_F(TeachRuleTest, TapToContinueStepsShowTheNextStepAndPassTheTap) {
    struct Case {
        int step;
        int counterAfterTap;  // the next step was shown
    };
    for (const Case c : {Case{6, 8}, Case{9, 11}}) {
        SCOPED_TRACE("step " + std::to_string(c.step));
        int counter = c.step;
        KTTeachLayer* first = show(counter);
        EXPECT_TRUE(tapReachesGame(Vec2(30, 1000)));
        EXPECT_EQ(counter, c.counterAfterTap);
        ASSERT_NE(overlay(), nullptr);
        EXPECT_NE(overlay(), first);
        // The fresh overlay is the step after: it keeps taps off the game outside its piece.
        EXPECT_FALSE(tapReachesGame(Vec2(30, 1000)));
        KTTeachLayer::removeTeach();
    }
}

// Steps that end a group mark it passed on the first tap anywhere, go away and pass the tap.
TEST_F(TeachRuleTest, GroupEndsMarkTheGroupPassedOnAnyTap) {
    struct Case {
        int step;
        int group;
        Vec2 tap;
    };
    // Step 12 ends group 4 even though the player still has to make its swap.
    const Case cases[] = {{8, 2, {600, 100}}, {12, 4, {20, 20}}, {15, 5, {320, 568}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("step " + std::to_string(c.step));
        ASSERT_FALSE(data->isLeadGroupPassed(c.group));
        int counter = c.step;
        KTTeachLayer* layer = show(counter);
        EXPECT_EQ(counter, 0);
        EXPECT_TRUE(layer->isGroupEnd());
        EXPECT_EQ(layer->getGroupId(), c.group);
        EXPECT_TRUE(tapReachesGame(c.tap));
        EXPECT_EQ(overlay(), nullptr);
        EXPECT_TRUE(data->isLeadGroupPassed(c.group));
        // With the counter at 0 the board has nothing more to show.
        show(counter);
        EXPECT_EQ(overlay(), nullptr);
    }
}

// The hammer lesson: step 22 keeps taps off the board outside its area and
// a tap inside passes group 7; step 23 leaves the screen clear; step 24 is a
// full-screen step that passes group 8 on any tap.
TEST_F(TeachRuleTest, HammerLessonPassesItsGroupsByItsOwnRules) {
    ASSERT_FALSE(data->isLeadGroupPassed(7));
    ASSERT_FALSE(data->isLeadGroupPassed(8));
    int counter = 22;
    show(counter);
    EXPECT_EQ(counter, 23);
    EXPECT_FALSE(tapReachesGame(Vec2(100, 100)));
    EXPECT_NE(overlay(), nullptr);
    EXPECT_FALSE(data->isLeadGroupPassed(7));
    EXPECT_TRUE(tapReachesGame(Vec2(320, 568)));
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_TRUE(data->isLeadGroupPassed(7));

    // Step 23 takes any overlay away and shows none.
    int earlier = 1;
    show(earlier);
    ASSERT_NE(overlay(), nullptr);
    show(counter);
    EXPECT_EQ(counter, 24);
    EXPECT_EQ(overlay(), nullptr);

    show(counter);
    EXPECT_EQ(counter, 0);
    ASSERT_NE(overlay(), nullptr);
    EXPECT_TRUE(tapReachesGame(Vec2(600, 1000)));
    EXPECT_TRUE(data->isLeadGroupPassed(8));
    EXPECT_EQ(overlay(), nullptr);
}

// After the hero step the tap on the hero's slot brings the hammer step, which
// passes only taps on its button.
TEST_F(TeachRuleTest, TapOnTheHeroSlotShowsTheHammerStep) {
    int counter = 20;
    show(counter);
    const Rect slot = overlay()->getTouchRect();
    EXPECT_FALSE(tapReachesGame(Vec2(600, 1000)));
    EXPECT_EQ(counter, 21);
    EXPECT_TRUE(tapReachesGame(Vec2(slot.midX(), slot.midY())));
    EXPECT_EQ(counter, 22);
    ASSERT_NE(overlay(), nullptr);
    EXPECT_EQ(overlay()->getTouchRect().origin, Vec2(210, 440));
    EXPECT_TRUE(tapReachesGame(Vec2(300, 470)));
    EXPECT_FALSE(tapReachesGame(Vec2(300, 600)));
}

// Each step shown is reported once, as it appears.
TEST_F(TeachRuleTest, ShowingAStepQueuesItsReport) {
    const std::size_t before = data->pendingPostCount();
    int counter = 2;
    show(counter);
    EXPECT_EQ(data->pendingPostCount(), before + 1);
}

// The text label and the figure of a step's box, or null.
tp::LabelTTF* textOf(KTTeachLayer* layer) {
    for (tp::Node* child : layer->getChildren())
        if (auto* label = dynamic_cast<tp::LabelTTF*>(child->getChildByTag(KTTeachLayer::kTextTag))) return label;
    return nullptr;
}
tp::Node* figureOf(KTTeachLayer* layer) {
    for (tp::Node* child : layer->getChildren())
        if (tp::Node* figure = child->getChildByTag(KTTeachLayer::kFigureTag)) return figure;
    return nullptr;
}

// A line a reader sees as stranded: one Latin word, or two Chinese characters or fewer.
bool strandedLine(const std::string& line) {
    const auto points = tp::labeltext::decodeUtf8(line);
    int words = 0, ideographs = 0;
    bool inWord = false;
    for (uint32_t c : points) {
        if (c >= 0x4E00 && c <= 0x9FFF) {
            ++ideographs;
            inWord = false;
        } else if (c == ' ' || c > 0x7F) {
            inWord = false;
        } else if (!inWord) {
            ++words;
            inWord = true;
        }
    }
    return words * 2 + ideographs < 3;
}

class LessonTextTest : public TeachFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        TeachFixture::SetUp();
        resetLocalizedTable(GetParam());
    }
    void TearDown() override {
        resetLocalizedTable(nullptr);
        TeachFixture::TearDown();
    }
};

// Every step shows its text in the string file's language, in black, inside its
// box, with no word left alone on a line and no figure over the text.
TEST_P(LessonTextTest, EveryStepSpeaksTheFilesLanguageAndFitsItsBox) {
    for (int step = KTTeachLayer::kFirstStep; step <= KTTeachLayer::kLastStep; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        int counter = step;
        KTTeachLayer* layer = show(counter);
        tp::LabelTTF* label = textOf(layer);
        ASSERT_NE(label, nullptr);
        const std::string key = data->getLeadInfo(step)->getText();
        EXPECT_NE(label->getString(), key) << GetParam() << " has no text for " << key;
        EXPECT_EQ(label->getString(), localized(key.c_str()));
        EXPECT_EQ(label->getColor(), tp::Color3B(0, 0, 0));
        EXPECT_LE(label->getTextHeight(), label->getDimensions().height) << label->getString();
        for (const std::string& line : label->getLines()) {
            EXPECT_FALSE(strandedLine(line)) << "'" << line << "' alone in: " << label->getString();
        }
        if (tp::Node* figure = figureOf(layer)) {
            const tp::Rect text(label->getPositionX() - label->getContentSize().width / 2,
                                label->getPositionY() - label->getTextHeight() / 2, label->getContentSize().width,
                                label->getTextHeight());
            EXPECT_FALSE(figure->getBoundingBox().intersects(text)) << "the figure covers the text";
            EXPECT_TRUE(step <= 3);
        }
        layer->removeFromParent();
    }
    EXPECT_TRUE(errors.empty());
}

// The unlock guides' texts follow the same rules in their own box.
TEST_P(LessonTextTest, EveryGuideTextFitsItsBoxWithNoStrayWord) {
    UnlockExtraStepGuide* guide = UnlockExtraStepGuide::create();
    ASSERT_NE(guide, nullptr);
    scene->addChild(guide);
    for (int step : {1001, 1002, 1003, 1101, 1102, 1201, 1202, 1301, 1302, 1303, 1401}) {
        SCOPED_TRACE("guide step " + std::to_string(step));
        guide->showDialogue(step);
        ASSERT_NE(guide->getDialogueBox(), nullptr);
        auto* label = dynamic_cast<tp::LabelTTF*>(guide->getDialogueBox()->getChildByTag(BaseGuide::kTextTag));
        ASSERT_NE(label, nullptr);
        EXPECT_NE(label->getString(), "lead" + std::to_string(step));
        EXPECT_LE(label->getTextHeight(), label->getDimensions().height) << label->getString();
        for (const std::string& line : label->getLines()) {
            EXPECT_FALSE(strandedLine(line)) << "'" << line << "' alone in: " << label->getString();
        }
    }
    guide->removeFromParent();
}

INSTANTIATE_TEST_SUITE_P(Languages, LessonTextTest, ::testing::Values("Localized_en.xml", "Localized_zh.xml"),
                         [](const ::testing::TestParamInfo<const char*>& p) {
                             return std::string(p.param).substr(10, 2);
                         });

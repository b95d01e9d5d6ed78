// Score labels of big effects: a stripe's line, a colour clear and a swap
// combination show one label with their total where they fired, instead of a
// label on every cell they crush; a wrapped blast keeps its own label, and a
// match keeps its label. A big combination is rendered for a person to look at
// and compared with its reference picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TurnTestSupport.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/LabelAtlas.h"
#include "support/ScreenCompare.h"

namespace {

using boardtest::Properties;
using boardtest::TurnFixture;

struct Label {
    std::string text;
    tp::Vec2 at;
};

class ScoreLabelTest : public TurnFixture {
protected:
    static Properties rules() {
        return {{"numberOfColours", 5}, {"targetMode", 0},      {"moveLimit", 20}, {"scoreTarget1", 1000},
                {"scoreTarget2", 2000}, {"scoreTarget3", 4000}, {"randomSeed", 7}};
    }
    // The score labels on the board now, in the order they were added.
    static std::vector<Label> labels(GridObjectArray* board) {
        std::vector<Label> out;
        for (tp::Node* child : board->gridLayer->getChildren())
            if (auto* label = dynamic_cast<tp::LabelAtlas*>(child)) out.push_back({label->getString(), label->getPosition()});
        return out;
    }
    static int sum(const std::vector<Label>& found) {
        int total = 0;
        for (const Label& l : found) total += std::stoi(l.text);
        return total;
    }
    GridObjectArray* quietBoard(const std::vector<std::string>& pieces) {
        GridObjectArray* board = play(rules());
        paintQuiet(board);
        paint(board, pieces);
        frames(1);
        return board;
    }
};

TEST_F(ScoreLabelTest, AnEffectShowsOneLabelWithItsTotalWhereItFired) {
    struct Case {
        const char* what;
        std::vector<std::string> pieces;
        int row, column;  // the special that fires
        std::vector<tp::Vec2> labelCells;  // (column, row) of each label, in order
    } cases[] = {
        {"a row stripe", {"", "", "", "", "   R"}, 4, 3, {{3, 4}}},
        {"a column stripe", {"", "", "", "", "", "     C"}, 5, 5, {{5, 5}}},
        {"a colour bomb", {"", "", "", "", "    *"}, 4, 4, {{4, 4}}},
        // The wrapped piece it sets off on its way shows a label of its own, first.
        {"a stripe through a wrapped piece", {"", "", "", "", "  R   W"}, 4, 2, {{6, 4}, {2, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GridObjectArray* board = quietBoard(c.pieces);
        ASSERT_TRUE(labels(board).empty());
        const int before = board->score;
        board->objectCrushNoAffectRound(c.row, c.column, true);
        // The fired piece's own points are in its effect's one label.
        const std::vector<Label> found = labels(board);
        ASSERT_EQ(found.size(), c.labelCells.size());
        for (std::size_t i = 0; i < found.size(); ++i) {
            const tp::Vec2 cell = c.labelCells[i];
            const tp::Vec2 at = board->getCellPosition(static_cast<int>(cell.y), static_cast<int>(cell.x));
            EXPECT_NEAR(found[i].at.x, at.x, 0.5f) << i;
            EXPECT_NEAR(found[i].at.y, at.y, 0.5f) << i;
        }
        EXPECT_EQ(sum(found), board->score - before) << "the labels add up to what was scored";
        EXPECT_GT(std::stoi(found.back().text), 60 * 4) << "the line's cells are summed";
        tp::Director::getInstance()->reset();
    }
}

TEST_F(ScoreLabelTest, AMatchKeepsItsOwnLabel) {
    GridObjectArray* board = quietBoard({"", "", "", "", "    r", "   r r"});
    drag(board, 4, 4, tp::Vec2(0, -40));
    seconds(0.25f);
    const std::vector<Label> found = labels(board);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].text, "60");
}

TEST_F(ScoreLabelTest, ABigCombinationShowsOneReadableLabel) {
    // A striped and a wrapped piece swapped: three rows and three columns go at once.
    GridObjectArray* board = quietBoard({"", "", "", "", "   RW"});
    drag(board, 4, 3, tp::Vec2(40, 0));
    seconds(0.3f);
    const std::vector<Label> found = labels(board);
    ASSERT_FALSE(found.empty());
    int big = 0;
    for (const Label& l : found) big += l.text.size() >= 4 ? 1 : 0;
    EXPECT_EQ(big, 1) << "one total, not a label per cell";
    EXPECT_LE(found.size(), 3u);
    const std::string shot = "score-label-combination.png";
    auto renderer = tp::SdlRenderer::createOffscreen(640, 1136);
    ASSERT_TRUE(renderer);
    tp::Director::getInstance()->drawScene(*renderer);
    ASSERT_TRUE(renderer->savePng(shot));
    const ScreenDifference diff = compareWithReference(shot, "score_label_combination.png");
    ASSERT_TRUE(diff.loaded) << diff.message;
    EXPECT_LT(diff.differentShare, 0.01);
}

}  // namespace

// Ingredients and gourds: the kinds a level needs and the draw of the next
// one, when the refill brings one, collecting on an exit, the gourd rule of
// level 44, and the gourd flight to the HUD's counter.
#include <gtest/gtest.h>

#include "Classes/game/GameLayer.h"
#include "TurnTestSupport.h"
#include "engine/ui/LabelBMFontWidget.h"
#include "engine/ui/UIHelper.h"
#include "support/RunProgram.h"

namespace {

using boardtest::TurnFixture;

std::string labelText(GameLayer* hud, const char* name) {
    auto* label = dynamic_cast<tp::LabelBMFontWidget*>(tp::UIHelper::seekWidgetByName(hud, name));
    return label ? label->getText() : "(none)";
}

int createdSum(const GridObjectArray* board) {
    int n = 0;
    for (const auto& kind : board->ingredientKinds) n += kind.created;
    return n;
}

class IngredientTest : public TurnFixture {
protected:
    // A level starts with at least one ingredient: recolour them and count none created.
    static void clearIngredients(GridObjectArray* board) {
        for (auto& row : board->grid)
            for (GridObject* cell : row)
                if (cell->isIngredient()) cell->color = COLOR_RED;
        for (auto& kind : board->ingredientKinds) kind.created = 0;
    }
    // The same record with TangSheng out of its slot (he sits in slot 0 from the start).
    void withoutTangSheng() {
        folder_ = makeTempFolder("tangsheng");
        store_ = std::make_unique<tp::KeyValueStore>(folder_);
        store_->setIntegerForKey("hiih0", 0);
        PlayData* fresh = new PlayData(*store_);
        fresh->getCsvData();
        fresh->loadFromStore();
        fresh->level = data->level;
        data->release();
        data = fresh;
        ASSERT_FALSE(data->hasEquipedTangsheng());
    }
    void TearDown() override {
        TurnFixture::TearDown();  // releases the record before its store goes
        store_.reset();
        std::error_code ec;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
    }
    std::string folder_;
    std::unique_ptr<tp::KeyValueStore> store_;

    // One refill pass through a create point at `movesLeft`; true when it brought an ingredient.
    static bool refillBringsIngredient(GridObjectArray* board, int movesLeft) {
        board->setLeftMove(static_cast<short>(movesLeft));
        const int before = createdSum(board);
        // Through a create point that holds no ingredient, so none is taken away.
        int column = 0;
        while (column < 8 && board->grid[0][column]->isIngredient()) ++column;
        hollow(board, 0, column);
        board->objectFill();
        EXPECT_TRUE(settle(board)) << movesLeft;
        return createdSum(board) > before;
    }
};

TEST_F(IngredientTest, TheKindDrawGivesExactlyWhatTheLevelNeeds) {
    GridObjectArray* board = play({{"numberOfColours", 5}, {"moveLimit", 20}, {"targetMode", 2},
                                   {"ingredients", 12}, {"numIngredientsOnScreen", 1}, {"randomSeed", 4}});
    clearIngredients(board);
    errors.clear();
    EXPECT_EQ(board->ingredientKinds[0].needed, 2);
    EXPECT_EQ(board->ingredientKinds[1].needed, 1);
    EXPECT_EQ(board->ingredientKinds[2].needed, 0);
    EXPECT_EQ(board->getCanAppearIngredientCount(), 3);
    int peaches = 0, xiandan = 0;
    for (int i = 0; i < 3; ++i) {
        const int code = board->getCanUsedIngredientColor();
        peaches += code == COLOR_PEACH;
        xiandan += code == COLOR_XIANDAN;
    }
    EXPECT_EQ(peaches, 2);
    EXPECT_EQ(xiandan, 1);
    EXPECT_EQ(board->getCanAppearIngredientCount(), 0);
    EXPECT_TRUE(errors.empty());
    // Asked past the need it says so and counts nothing more.
    board->getCanUsedIngredientColor();
    EXPECT_TRUE(loggedContaining("none left"));
    EXPECT_EQ(createdSum(board), 3);
}

TEST_F(IngredientTest, AllReachedCountsOnlyTheKindsTheLevelNeeds) {
    struct Case {
        int needed[3], arrived[3];
        bool reached;
    } cases[] = {
        {{2, 1, 0}, {2, 1, 0}, true},
        {{2, 1, 0}, {2, 0, 0}, false},
        {{3, 0, 0}, {3, 0, 0}, true},
        {{0, 0, 1}, {0, 0, 0}, false},
        {{1, 0, 0}, {2, 0, 0}, true},
    };
    GridObjectArray* board = play({{"numberOfColours", 5}, {"moveLimit", 20}, {"targetMode", 2},
                                   {"ingredients", 1}, {"numIngredientsOnScreen", 0}});
    for (const Case& c : cases) {
        for (int k = 0; k < 3; ++k) {
            board->ingredientKinds[k].needed = static_cast<uint8_t>(c.needed[k]);
            board->ingredientKinds[k].arrived = static_cast<uint8_t>(c.arrived[k]);
        }
        EXPECT_EQ(board->isAllIngredientsReached(), c.reached) << c.needed[0] << c.needed[1] << c.needed[2];
        EXPECT_EQ(board->isGoalMet(), c.reached);
    }
}

TEST_F(IngredientTest, TheDensityRulePlacesOneAfterThe6th10th14thMoveWithoutTangSheng) {
    // Limit 20 starts at 23 moves: with density 4 the 6th move leaves 17, then 13, 9, 5, 1.
    withoutTangSheng();
    GridObjectArray* board = play({{"numberOfColours", 5}, {"moveLimit", 20}, {"targetMode", 2},
                                   {"ingredients", 9}, {"numIngredientsOnScreen", 1},
                                   {"ingredientSpawnDensity", 4}, {"randomSeed", 5}});
    ASSERT_EQ(board->getLeftMove(), 23);
    clearIngredients(board);
    // numIngredientsOnScreen 1 would bring one whenever none stands: keep one standing.
    paint(board, {"", "", "", "", "", "", "", "", "        i"});
    for (int left = 23; left >= 1; --left) {
        const bool due = left == 17 || left == 13 || left == 9 || left == 5 || left == 1;
        EXPECT_EQ(refillBringsIngredient(board, left), due) << left << " moves left";
    }
    EXPECT_EQ(createdSum(board), 5);
}

TEST_F(IngredientTest, TangShengCountsThreeMoreStepsForTheBeat) {
    ASSERT_TRUE(data->hasEquipedTangsheng());
    GridObjectArray* board = play({{"numberOfColours", 5}, {"moveLimit", 20}, {"targetMode", 2},
                                   {"ingredients", 9}, {"numIngredientsOnScreen", 1},
                                   {"ingredientSpawnDensity", 4}, {"randomSeed", 5}});
    clearIngredients(board);
    paint(board, {"", "", "", "", "", "", "", "", "        i"});
    // The limit counts as 23: the beat falls at 20, 16, 12, 8 and 4 moves left.
    std::vector<int> placed;
    for (int left = 23; left >= 1; --left)
        if (refillBringsIngredient(board, left)) placed.push_back(left);
    EXPECT_EQ(placed, (std::vector<int>{20, 16, 12, 8, 4}));
}

TEST_F(IngredientTest, FewerOnScreenThanAllowedBringsOneBetweenAndNoneOnceAllAreCreated) {
    withoutTangSheng();
    GridObjectArray* board = play({{"numberOfColours", 5}, {"moveLimit", 20}, {"targetMode", 2},
                                   {"ingredients", 2}, {"numIngredientsOnScreen", 1},
                                   {"ingredientSpawnDensity", 4}, {"randomSeed", 5}});
    clearIngredients(board);
    EXPECT_TRUE(refillBringsIngredient(board, 20));   // none on screen: one comes
    EXPECT_FALSE(refillBringsIngredient(board, 19));  // one stands: wait for the beat
    EXPECT_TRUE(refillBringsIngredient(board, 17));   // the beat, even with one standing
    EXPECT_EQ(board->getCanAppearIngredientCount(), 0);
    for (auto& row : board->grid)
        for (GridObject* cell : row)
            if (cell->isIngredient()) cell->color = COLOR_RED;
    EXPECT_FALSE(refillBringsIngredient(board, 13));  // all created, even though none arrived
}

TEST_F(IngredientTest, AnIngredientHitByABlastStillCountsAgainstTheLimit) {
    withoutTangSheng();
    GridObjectArray* board = play({{"numberOfColours", 5}, {"moveLimit", 20}, {"targetMode", 2},
                                   {"ingredients", 3}, {"numIngredientsOnScreen", 1},
                                   {"ingredientSpawnDensity", 4}, {"randomSeed", 5}});
    clearIngredients(board);
    paint(board, {"", "", "", "", "", "", "", "", "        i"});
    // The blast marks the peach's cell for the refill; the peach itself stays until it moves.
    board->objectCrushNoAffectRound(8, 8, true);
    ASSERT_TRUE(board->grid[8][8]->isIngredient());
    ASSERT_TRUE(board->grid[8][8]->needFill);
    EXPECT_FALSE(board->canAddIngredient());
    EXPECT_FALSE(refillBringsIngredient(board, 19)) << "a second peach beside the blasted one";
    int onBoard = 0;
    for (const auto& row : board->grid)
        for (const GridObject* cell : row) onBoard += cell->isIngredient() ? 1 : 0;
    EXPECT_EQ(onBoard, 1);
}

TEST_F(IngredientTest, AnIngredientOnAnExitIsCollectedForTenThousand) {
    const std::string exit = "<object name=\"endPoint\" x=\"280\" y=\"608\" width=\"70\" height=\"76\"/>\n";
    GridObjectArray* board = play(boardtest::levelXml({{"numberOfColours", 5}, {"moveLimit", 20}, {"targetMode", 2},
                                                       {"ingredients", 2}, {"numIngredientsOnScreen", 1},
                                                       {"randomSeed", 3}},
                                                      boardtest::fullBoard(), exit));
    ASSERT_TRUE(board->grid[8][4]->gridType & GRID_END_POINT);
    paintQuiet(board);
    paint(board, {"", "", "", "", "", "", "", "    i    ", "    i    "});
    takeSounds();
    const int score = board->score;
    tp::Sprite* picture = board->grid[8][4]->objectImage;
    const float startY = picture->getPositionY();
    picture->retain();
    board->checkCrush();
    EXPECT_EQ(board->score - score, GridObjectArray::kIngredientPoints);
    EXPECT_EQ(board->ingredientKinds[0].arrived, 1);
    EXPECT_EQ(board->grid[8][4]->objectImage, nullptr);
    EXPECT_TRUE(board->grid[7][4]->isIngredient());  // not on an exit: it stays
    EXPECT_EQ(labelText(board->gameLayer, "LabelBMFont_peachCount"), "1/2");
    EXPECT_EQ(count(takeSounds(), "sfx/nut_out1.mp3"), 1);
    // The picture sinks 40 points as it shrinks away in 0.2 s.
    seconds(0.1f);
    EXPECT_NEAR(picture->getPositionY(), startY - 20, 2);
    seconds(0.15f);
    EXPECT_EQ(picture->getParent(), nullptr);
    picture->release();
    // The next check collects the one that fell onto the exit, and that ends the level.
    seconds(3);
    EXPECT_EQ(board->ingredientKinds[0].arrived, 2);
    EXPECT_TRUE(board->levelFinished);
}

class GourdTest : public TurnFixture {};

TEST_F(GourdTest, TheCatchUpRuleMakesGourdsWhileTheMissingOnesReachTheMovesLeftExceptInLevel44) {
    struct Case {
        int level;
        int movesLeft;
        int certain;  // new pieces in a row that must be gourds (5 needed, none on the board)
    } cases[] = {{20, 5, 1}, {20, 4, 2}, {20, 3, 3}, {44, 3, 0}};
    for (const Case& c : cases) {
        data->level = c.level;
        GridObjectArray* board = play({{"numberOfColours", 5}, {"moveLimit", 20}, {"targetMode", 3},
                                       {"calabash", 5}, {"randomSeed", 2}});
        board->setLeftMove(static_cast<short>(c.movesLeft));
        board->gourdOnBoard = 0;
        int gourds = 0;
        for (int column = 0; column < kGridSize; ++column) {
            hollow(board, 0, column);
            board->objectCreateRandom(tp::Vec2(), 0, column);
            const bool gourd = board->grid[0][column]->hasGourdImage();
            gourds += gourd ? 1 : 0;
            if (column < c.certain) {
                EXPECT_TRUE(gourd) << c.movesLeft << " moves, piece " << column;
            }
        }
        EXPECT_EQ(board->gourdOnBoard, gourds);
        if (c.level == 44) {
            EXPECT_EQ(gourds, 0);
        }
        tp::Director::getInstance()->reset();
    }
}

TEST_F(GourdTest, ACrushedGourdCurvesOutTowardsTheMiddleAndLandsOnTheCounter) {
    struct Case {
        int column;
        float firstStep;  // sign of the first x movement
    } cases[] = {{1, +1}, {7, -1}};
    for (const Case& c : cases) {
        GridObjectArray* board = play({{"numberOfColours", 5}, {"moveLimit", 20}, {"targetMode", 3},
                                       {"calabash", 5}, {"randomSeed", 2}});
        GameLayer* hud = board->gameLayer;
        ASSERT_NE(hud, nullptr);
        board->gourdOnBoard = 1;
        GridObject* cell = board->grid[4][c.column];
        tp::Sprite* picture = cell->objectImage;
        const tp::Vec2 start = picture->getParent()->convertToWorldSpace(picture->getPosition());
        const std::size_t hudChildren = hud->getChildren().size();
        takeSounds();
        board->gourdFlyAction(picture);
        cell->objectImage = nullptr;
        EXPECT_EQ(board->gourdCount, 1);  // counted at once
        EXPECT_EQ(board->gourdOnBoard, 0);
        EXPECT_EQ(count(takeSounds(), "sfx/hulu.mp3"), 1);
        ASSERT_EQ(hud->getChildren().size(), hudChildren + 1);
        tp::Node* flyer = hud->getChildren().back();
        EXPECT_EQ(flyer->getLocalZOrder(), 99);
        seconds(0.3f);
        const tp::Vec2 early = hud->convertToWorldSpace(flyer->getPosition());
        EXPECT_GT((early.x - start.x) * c.firstStep, 0) << c.column;
        EXPECT_LT(early.y, start.y);  // the bend dips first
        seconds(0.95f);
        const tp::Vec2 landed = hud->convertToWorldSpace(flyer->getPosition());
        EXPECT_NEAR(landed.x, hud->getHuluPosition().x, 1);
        EXPECT_NEAR(landed.y, hud->getHuluPosition().y, 1);
        EXPECT_EQ(labelText(hud, "LabelBMFont_peachCount"), "0/5");  // the counter waits for the fade
        seconds(0.6f);
        EXPECT_EQ(labelText(hud, "LabelBMFont_peachCount"), "1/5");
        EXPECT_EQ(hud->getChildren().size(), hudChildren);
        // A gourd without a picture still leaves the board, never below none.
        board->gourdFlyAction(nullptr);
        EXPECT_EQ(board->gourdOnBoard, 0);
        EXPECT_EQ(board->gourdCount, 1);
        tp::Director::getInstance()->reset();
    }
}

}  // namespace

// Building a board from a level: the rules read from the map, the seed, the
// starting pieces, and what bad level files do.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "BoardTestSupport.h"
#include "engine/resources/TmxMap.h"

namespace boardtest {
namespace {

using BoardBuildTest = BoardFixture;

// Each cell is taken as the left or upper end of a line, so looking only right and down finds each
// line once. Near the far edges the calls pass rows and columns up to kGridSize + 1, so this leans
// on isSameColor accepting positions off the board and not matching them.
bool hasLineOfThree(const GridObjectArray* board) {
    for (int r = 0; r < kGridSize; ++r) {
        for (int c = 0; c < kGridSize; ++c) {
            if (board->isSameColor(r, c, r, c + 1) && board->isSameColor(r, c, r, c + 2)) return true;
            if (board->isSameColor(r, c, r + 1, c) && board->isSameColor(r, c, r + 2, c)) return true;
        }
    }
    return false;
}

// The three extra moves belong to move levels only: a limit of 20 gives 20 + 3 = 23 and a limit of
// 0 still gives 3, but a level with only a timeLimit of 60 starts with 0 moves and 60 seconds.
TEST_F(BoardBuildTest, MovesAndSecondsFromTheLimits) {
    struct Case {
        Properties properties;
        short moves, seconds;
    };
    const Case cases[] = {
        {{{"numberOfColours", 5}, {"moveLimit", 20}}, 23, 0},  // three moves more than the limit
        {{{"numberOfColours", 5}, {"timeLimit", 60}}, 0, 60},
        {{{"numberOfColours", 5}, {"moveLimit", 0}}, 3, 0},
    };
    for (const Case& c : cases) {
        GridObjectArray* board = build(c.properties);
        EXPECT_EQ(board->getLeftMove(), c.moves);
        EXPECT_EQ(board->getLeftTime(), c.seconds);
    }
}

TEST_F(BoardBuildTest, RulesAndTargetsAreRead) {
    GridObjectArray* board = build({{"numberOfColours", 4}, {"targetMode", 3}, {"scoreTarget1", 900},
                                    {"scoreTarget2", 1800}, {"scoreTarget3", 2700}, {"calabash", 12},
                                    {"NumCalabash", 3}, {"Maxcalabash", 5}, {"licoriceMax", 2},
                                    {"pepperSpawn", 4}, {"pepperTurns", 6}, {"randomSeed", 11}});
    EXPECT_EQ(board->canUsedColorCount, 4);
    // Index 3 is the last of the four colours in use, so this fixes the order of the colour table
    // as well as its length.
    EXPECT_EQ(board->canUsedColor[3], COLOR_BLUE);
    EXPECT_EQ(board->targetMode, 3);
    EXPECT_EQ(board->targetScore, 900);
    // The properties count from 1 and the array from 0, so scoreTarget3 lands at index 2. The
    // first target, 900, is also the one held in targetScore.
    EXPECT_EQ(board->scoreTarget[2], 2700);
    EXPECT_EQ(board->getNeedGourd(), 12);
    EXPECT_EQ(board->getInitGourd(), 3);
    // The running count must start at the number of gourds laid at the beginning, here 3, and not
    // at the 12 needed or the limit of 5. The loop below counts the pieces themselves to confirm
    // it.
    EXPECT_EQ(board->gourdOnBoard, 3);
    EXPECT_EQ(board->maxGourd, 5);
    EXPECT_EQ(board->licoriceMax, 2);
    EXPECT_EQ(board->pepperSpawn, 4);
    EXPECT_EQ(board->pepperTurns, 6);
    int gourds = 0;
    // The last two digits of a coloured piece's code are its kind and the hundreds its colour. The
    // range check comes first because pieces() gives -1 for a cell without a piece, and codes
    // above kLastColoredCode do not follow this split.
    for (int code : pieces(board)) gourds += code > 0 && code <= kLastColoredCode && code % 100 == KIND_GOURD;
    EXPECT_EQ(gourds, 3);
    EXPECT_TRUE(errors.empty());
}

TEST_F(BoardBuildTest, StartingBlockerPiecesAreCounted) {
    // Only three rows are given, so the other six are holes. Row 1 has licorice in columns 0 and 1
    // and a countdown in column 3; row 2 adds the second countdown below it.
    GridObjectArray* board = build({{"numberOfColours", 5}, {"moveLimit", 20}, {"pepperTurns", 4}, {"randomSeed", 2}},
                                   {"ppppppppp", "qq.x.....", "...x....."});
    EXPECT_EQ(board->licoriceCount, 2);
    EXPECT_EQ(board->grid[1][0]->color, COLOR_LICORICE);
    EXPECT_EQ(board->pepperCount, 2);
    // A countdown is told apart by the tag on its picture, not by its colour code, which stays
    // that of a coloured piece. Code that replaces the picture has to keep the tag in mind.
    EXPECT_EQ(board->grid[1][3]->objectImage->getTag(), GridObjectArray::kCountdownPieceTag);
    EXPECT_LE(board->grid[1][3]->color, kLastColoredCode);  // a countdown piece is a coloured piece
}

TEST_F(BoardBuildTest, IngredientDigitsGiveTheCountOfEachKind) {
    GridObjectArray* board = build({{"numberOfColours", 5}, {"moveLimit", 30}, {"targetMode", 2},
                                    {"ingredients", 21}, {"numIngredientsOnScreen", 2}, {"randomSeed", 3}},
                                   {"ppppppppp", ".........", ".........", ".........", ".........", ".........",
                                    ".........", ".........", "eeeeeeeee"});
    // The digits of 21 are read from the right: the units give 1 peach, the tens give 2 of the
    // second kind, and the absent hundreds give 0 of the third.
    EXPECT_EQ(board->ingredientKinds[0].needed, 1);
    EXPECT_EQ(board->ingredientKinds[0].code, COLOR_PEACH);
    EXPECT_EQ(board->ingredientKinds[1].needed, 2);
    EXPECT_EQ(board->ingredientKinds[1].code, COLOR_XIANDAN);
    EXPECT_EQ(board->ingredientKinds[2].needed, 0);
    // The two starting ingredients stand on create points and are counted as created.
    int placed = 0;
    for (int r = 0; r < kGridSize; ++r) {
        for (int c = 0; c < kGridSize; ++c) {
            const GridObject* cell = board->grid[r][c];
            // Create points lie in both row 0 and row 8 here, since the letter 'e' makes one as
            // well as an exit, so the whole grid is searched.
            if (!cell->isIngredient()) continue;
            ++placed;
            EXPECT_TRUE(cell->gridType & GRID_CREATE_POINT) << r << "," << c;
        }
    }
    EXPECT_EQ(placed, 2);
    // Only the sum is compared, so the test does not depend on which kinds the seed picks for the
    // two starting places.
    EXPECT_EQ(board->ingredientKinds[0].created + board->ingredientKinds[1].created, 2);
}

TEST_F(BoardBuildTest, StartingIngredientsThatCannotAllFitStopWithAnError) {
    // Two wanted on screen, but only one exists and only one create point.
    GridObjectArray* board = build({{"numberOfColours", 5}, {"moveLimit", 30}, {"targetMode", 2},
                                    {"ingredients", 1}, {"numIngredientsOnScreen", 2}, {"randomSeed", 3}},
                                   {"p........", ".........", ".........", ".........", ".........", ".........",
                                    ".........", ".........", "........e"});
    // An ingredients value of 1 allows a single peach, so the second one wanted on screen can
    // never be supplied. The first is still placed and counted, and the shortfall is logged
    // instead of being retried without end.
    EXPECT_EQ(board->ingredientKinds[0].created, 1);
    EXPECT_TRUE(loggedContaining("starting ingredients"));
}

TEST_F(BoardBuildTest, TheSameSeedGivesTheSameBoardAndNoSeedDiffers) {
    // pieces() copies the codes into a vector, so the result can be compared after another board
    // has been built. plainRules() carries the fixed seed 7.
    const std::vector<int> first = pieces(build(plainRules()));
    EXPECT_EQ(pieces(build(plainRules())), first);
    const Properties unseeded = {{"numberOfColours", 5}, {"moveLimit", 20}};
    GridObjectArray* a = build(unseeded);
    usleep(5000);  // the clock seed counts milliseconds
    GridObjectArray* b = build(unseeded);
    EXPECT_NE(a->getSeed(), b->getSeed());
    // Two seeds could in theory fill the board alike, but with 81 cells and five colours the
    // chance is negligible.
    EXPECT_NE(pieces(a), pieces(b));
}

TEST_F(BoardBuildTest, ChosenItemsAreSeededTooAndConsumed) {
    data->ownHero(0, 2);
    data->ownHero(2, 1);
    // The items have to be chosen between creating the board and initWithtmx, because it is the
    // latter that lays them among the starting pieces and takes them from the player's stock.
    auto buildWithItems = [this] {
        GridObjectArray* board = GridObjectArray::createWithPlayData(data);
        board->setItemChosen(0, true);
        board->setItemChosen(2, true);
        board->initWithtmx(tp::TmxMap::createWithXml(levelXml(plainRules(), fullBoard()), "items"));
        return board;
    };
    GridObjectArray* board = buildWithItems();
    const std::vector<int> codes = pieces(board);
    int bombs = 0, wrapped = 0;
    for (int code : codes) {
        bombs += code == COLOR_BOMB;
        wrapped += code > 0 && code <= kLastColoredCode && code % 100 == KIND_WRAPPER;
    }
    EXPECT_EQ(bombs, 1);
    EXPECT_EQ(wrapped, 1);
    // Building used one of each chosen item: 2 - 1 = 1 left of item 0, and 1 - 1 = 0 left of item
    // 2.
    EXPECT_EQ(data->getHeroCount(0), 1);
    EXPECT_EQ(data->getHeroCount(2), 0);
    // The stock of item 2 is already 0 here and the same codes are still expected, so what is laid
    // follows the choice made on the board and not the count in the player record.
    EXPECT_EQ(pieces(buildWithItems()), codes);
}

TEST_F(BoardBuildTest, ChosenItemsKeepWhatTheirCellsHold) {
    data->ownHero(0, 1);
    data->ownHero(1, 1);
    auto withItems = [this](const Properties& rules, const std::vector<std::string>& rows) {
        GridObjectArray* board = GridObjectArray::createWithPlayData(data);
        board->setItemChosen(0, true);
        board->setItemChosen(1, true);
        board->initWithtmx(tp::TmxMap::createWithXml(levelXml(rules, rows), "items"));
        return board;
    };
    // Every cell jelly: the two items lie on jelly, and all 81 are still to clear.
    const std::vector<std::string> allJelly(9, "jjjjjjjjj");
    // plainRules() returns a shared constant list, so it is copied before a rule is added.
    Properties jellyRules = plainRules();
    jellyRules.emplace_back("targetMode", 1);
    GridObjectArray* jelly = withItems(jellyRules, allJelly);
    // Jelly is counted only in jelly levels, hence targetMode 1 above. An item laid on a cell must
    // not clear its jelly, so all 9 x 9 = 81 remain.
    EXPECT_EQ(jelly->jellyLeft, 81);
    EXPECT_EQ(jelly->initJellyCount, 81);
    int itemsOnJelly = 0;
    for (const auto& row : jelly->grid)
        for (const GridObject* cell : row) itemsOnJelly += cell->isSpecialObject() && cell->hasJellyImage() ? 1 : 0;
    EXPECT_EQ(itemsOnJelly, 2);
    // Countdown, licorice and gourd cells keep their own pieces: the items take the two plain cells.
    std::vector<std::string> owned(9, "xxxqqqggg");
    // Row 4 frees columns 2 and 6. That leaves 9 x 3 - 1 = 26 countdowns, 9 x 3 = 27 licorice and
    // 26 gourds, and exactly two cells for the two items.
    owned[4] = "xx.qqq.gg";
    Properties ownedRules = plainRules();
    ownedRules.emplace_back("targetMode", 3);
    // The jelly board used up the single item of each sort, so one more of each is added; both
    // counts must return to 0 at the end.
    data->ownHero(0, 1);
    data->ownHero(1, 1);
    GridObjectArray* board = withItems(ownedRules, owned);
    EXPECT_TRUE(board->grid[4][2]->isSpecialObject());
    EXPECT_TRUE(board->grid[4][6]->isSpecialObject());
    EXPECT_EQ(board->pepperCount, 26);
    EXPECT_EQ(board->licoriceCount, 27);
    EXPECT_EQ(board->gourdOnBoard, 26);
    EXPECT_EQ(data->getHeroCount(0), 0);
    EXPECT_EQ(data->getHeroCount(1), 0);
}

TEST_F(BoardBuildTest, ANewBoardHasNoLineOfThreeAndAMove) {
    for (int seed = 1; seed <= 25; ++seed) {
        for (int colours : {3, 5, 6}) {
            GridObjectArray* board = build({{"numberOfColours", colours}, {"moveLimit", 20}, {"randomSeed", seed}});
            EXPECT_FALSE(hasLineOfThree(board)) << "seed " << seed << " colours " << colours;
            EXPECT_TRUE(board->canCrushInOneStep()) << "seed " << seed << " colours " << colours;
            for (int code : pieces(board)) {
                // With 3 colours the highest code allowed is 100 x 2 + 1 = 201. The remainder of 1
                // admits plain pieces only, and it also fails for the -1 of an empty cell, so the
                // board must be completely filled.
                EXPECT_TRUE(code >= COLOR_PURPLE && code <= 100 * (colours - 1) + 1 && code % 100 == 1) << code;
            }
        }
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(BoardBuildTest, ColourCountsOutsideTheSheetsAreClampedAndLogged) {
    struct Case {
        int asked, used;
    };
    // The two ends differ: 0 becomes 1, while a negative count becomes 6, the same as a count that
    // is too high. The last case is the upper limit itself, which must pass unchanged.
    for (const Case& c : {Case{9, 6}, Case{0, 1}, Case{-3, 6}, Case{6, 6}}) {
        // The cases share one list of errors. Without clearing it, the line logged for 9 would
        // still be found when 6 is checked.
        errors.clear();
        GridObjectArray* board = build({{"numberOfColours", c.asked}, {"moveLimit", 20}, {"randomSeed", 5}});
        EXPECT_EQ(board->canUsedColorCount, c.used) << c.asked;
        EXPECT_EQ(loggedContaining("numberOfColours"), c.asked != c.used) << c.asked;
    }
}

TEST_F(BoardBuildTest, TooFewColoursForEveryCellStillFinishes) {
    // With one or two colours some cells have no colour free of a line; the fill must not spin for ever.
    for (int colours : {1, 2}) {
        GridObjectArray* board = build({{"numberOfColours", colours}, {"moveLimit", 20}, {"randomSeed", 9}});
        // With one colour, lines of three cannot be avoided, so the test asks only that the fill
        // ends and leaves a piece in each cell.
        for (int code : pieces(board)) EXPECT_GT(code, 0);
    }
}

TEST_F(BoardBuildTest, ObjectsOutsideTheGridAreSkippedByName) {
    // Cells are 70 wide and 76 high, so x = 700 means column 10, where the last is 8, and y = -76
    // means row -1.
    const std::string outside = "<object name=\"cream\" x=\"700\" y=\"0\" width=\"70\" height=\"76\"/>\n"
                                "<object name=\"ironNet\" x=\"0\" y=\"-76\" width=\"70\" height=\"76\"/>\n";
    GridObjectArray* board = build(levelXml(plainRules(), fullBoard(), outside));
    EXPECT_TRUE(loggedContaining("\"cream\""));
    EXPECT_TRUE(loggedContaining("\"ironNet\""));
    // Neither object reached a cell of row 0 or column 0 (a truncating division would put -76 in row 0).
    for (int i = 0; i < kGridSize; ++i) {
        EXPECT_FALSE(board->grid[0][i]->gridType & (GRID_CREAM | GRID_IRON_NET)) << i;
        EXPECT_FALSE(board->grid[i][0]->gridType & (GRID_CREAM | GRID_IRON_NET)) << i;
    }
}

TEST_F(BoardBuildTest, BrokenOrMissingLevelFilesAreLoggedAndLeaveAnEmptyBoard) {
    // mkstemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char path[] = "/tmp/tp-board-broken-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    // The text stops inside a tag, so it cannot be parsed. The stream is a temporary that closes
    // at the end of this statement, which puts the text on disk before the board reads it.
    std::ofstream(path) << "<map width=\"9\"><objectgroup name=\"gridLayer\"><object name=\"grid\"";
    for (const std::string& file : {std::string(path), std::string("level/9999.tmx")}) {
        errors.clear();
        GridObjectArray* board = GridObjectArray::createWithPlayData(data);
        // The broken file is one the test chose; the missing one an asset name.
        if (file.front() == '/') {
            // The result of the failed load is passed straight on, so initWithtmx has to cope with
            // whatever comes back for a file that is not XML.
            board->initWithtmx(tp::TmxMap::createFromChosenFile(file));
            EXPECT_TRUE(loggedContaining("not XML")) << file;
        } else {
            board->initWithTmxFile(file);
        }
        EXPECT_TRUE(loggedContaining(file)) << file;
        // pieces() follows the pointer of each grid cell, so even after a failed load the grid
        // must hold cell objects, only without pictures.
        for (int code : pieces(board)) EXPECT_EQ(code, -1);
    }
    unlink(path);
}

TEST_F(BoardBuildTest, ACellGivenNoBoardLogsTheBrokenAssumption) {
    GridObject* cell = GridObject::create();
    // The type is kept although there is no board to draw on; only the cream picture is left out,
    // and the logged line names the source file of the check.
    cell->initWithGridType(GRID_GRID | GRID_CREAM, nullptr, 0, 0);
    EXPECT_EQ(cell->gridType, GRID_GRID | GRID_CREAM);
    EXPECT_EQ(cell->creamImage, nullptr);
    EXPECT_TRUE(loggedContaining("Classes/board/GridObject"));
}

TEST_F(BoardBuildTest, ShippedLevelsLoadWithoutErrors) {
    for (int level : {1, 2}) {
        GridObjectArray* board = GridObjectArray::createWithPlayData(data);
        board->initWithTmxFile("level/" + std::to_string(level) + ".tmx");
        EXPECT_GT(board->getLeftMove(), 0) << level;
        EXPECT_TRUE(board->canCrushInOneStep()) << level;
    }
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace boardtest

// The shipped levels 1 to 120, built by the real board builder: they load without
// an error line, their goals and limits can be met, every column can be refilled,
// the tutorial boards hold their lessons, and together they show the player every
// goal and every blocker, one new thing at a time, each alone before it is combined.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Classes/board/GridObjectArray.h"
#include "Classes/board/TutorialBoard.h"
#include "Classes/data/LevelCatalog.h"
#include "Classes/data/PlayData.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/storage/KeyValueStore.h"
#include "support/RunProgram.h"

namespace {

constexpr int kLastLevel = PlayData::kLevelCount;
// Levels 1 to 15 bring the rules one at a time; every later level combines them.
constexpr int kLastTeachingLevel = 15;

enum Feature {
    SCORE_IN_MOVES,
    SCORE_IN_TIME,
    JELLY,
    DOUBLE_JELLY,
    INGREDIENTS,
    GOURDS,
    LOCK,
    CREAM,
    CHOCOLATE,
    LICORICE,
    COUNTDOWN,
    HOLE,
    CLOUD_PASS,
    CREATE_POINT,
    EXIT,
};

const char* nameOf(Feature feature) {
    static const char* const names[] = {"score in moves", "score in time", "jelly", "double jelly", "ingredients",
                                        "gourds", "lock", "cream", "chocolate", "licorice", "countdown", "hole",
                                        "pass-through with clouds", "create point", "exit"};
    return names[feature];
}

std::string describe(const std::set<Feature>& features) {
    std::string out;
    for (Feature f : features) out += std::string(out.empty() ? "" : ", ") + nameOf(f);
    return "{" + out + "}";
}

// What each level is for: the things a player meets there for the first time.
const std::map<int, std::set<Feature>> kIntroduces = {
    {1, {SCORE_IN_MOVES, CREATE_POINT}},
    {2, {HOLE}},
    {3, {}},  // the wrapped-piece lesson
    {4, {JELLY}},
    {5, {LOCK}},
    {6, {DOUBLE_JELLY}},
    {7, {INGREDIENTS, EXIT}},
    {8, {CREAM}},
    {9, {SCORE_IN_TIME}},
    {10, {GOURDS}},
    {11, {CLOUD_PASS}},
    {12, {CHOCOLATE}},
    {13, {LICORICE}},
    {14, {COUNTDOWN}},
    {15, {}},  // everything together
};

class LevelContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = makeTempFolder("levels");
        store_ = std::make_unique<tp::KeyValueStore>(folder_);
        data_ = new PlayData(*store_);
        data_->getCsvData();
        data_->loadFromStore();
        tp::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("textures/ui.plist");
        tp::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("textures/game.plist");
        tp::setLogSink([this](tp::LogLevel level, const std::string& line) {
            if (level == tp::LogLevel::Error) errors_.push_back(line);
        });
    }
    void TearDown() override {
        tp::AutoreleasePool::current().drain();
        tp::setLogSink(nullptr);
        data_->release();
        store_.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    // The board of a level as the game builds it for the current player.
    GridObjectArray* build(int level, long seed = 17) {
        data_->level = level;
        GridObjectArray* board = GridObjectArray::createWithPlayData(data_);
        board->setSeedOverride(seed);
        board->initWithTmxFile(LevelCatalog::fileOf(level));
        return board;
    }

    void passAllTutorials() {
        for (int group = 1; group <= 8; ++group) data_->leadPassed(group);
    }

    std::vector<std::string> errors_;
    PlayData* data_ = nullptr;

private:
    std::string folder_;
    std::unique_ptr<tp::KeyValueStore> store_;
};

bool isPlaying(const GridObjectArray* board, int row, int column) {
    return isInsideGrid(row, column) && board->grid[row][column]->gridImage != nullptr;
}

template <typename Test>
bool anyCell(const GridObjectArray* board, Test test) {
    for (int row = 0; row < kGridSize; ++row)
        for (int column = 0; column < kGridSize; ++column)
            if (test(board->grid[row][column], row, column)) return true;
    return false;
}

int ingredientsNeeded(const GridObjectArray* board) {
    int needed = 0;
    for (const auto& kind : board->ingredientKinds) needed += kind.needed;
    return needed;
}

// The goal and the blockers and cell kinds a built board shows.
std::set<Feature> featuresOf(const GridObjectArray* board) {
    std::set<Feature> out;
    if (board->targetMode == 0 && board->isMoveLevel()) out.insert(SCORE_IN_MOVES);
    if (board->isTimeLevel()) out.insert(SCORE_IN_TIME);
    if (board->targetMode == 1 && anyCell(board, [](const GridObject* c, int, int) { return c->jellyImage; }))
        out.insert(JELLY);
    if (board->targetMode == 1 && anyCell(board, [](const GridObject* c, int, int) { return c->doubleJellyImage; }))
        out.insert(DOUBLE_JELLY);
    if (board->targetMode == 2 && ingredientsNeeded(board) > 0) out.insert(INGREDIENTS);
    if (board->targetMode == 3 && board->getNeedGourd() > 0) out.insert(GOURDS);
    if (anyCell(board, [](const GridObject* c, int, int) { return c->lockImage; })) out.insert(LOCK);
    if (anyCell(board, [](const GridObject* c, int, int) { return c->creamImage; })) out.insert(CREAM);
    if (anyCell(board, [](const GridObject* c, int, int) { return c->chocolateImage; })) out.insert(CHOCOLATE);
    if (board->licoriceCount > 0 || board->licoriceMax + board->licoriceSpawn > 0) out.insert(LICORICE);
    if (board->pepperCount > 0 || (board->pepperTurns > 0 && board->pepperMax + board->pepperSpawn > 0))
        out.insert(COUNTDOWN);
    if (anyCell(board, [board](const GridObject* c, int row, int column) {
            return row >= board->minRow && row <= board->maxRow && column >= board->minCol &&
                   column <= board->maxCol && !c->gridImage;
        }))
        out.insert(HOLE);
    if (anyCell(board, [](const GridObject* c, int, int) {
            return (c->gridType & GRID_PASS_BEGIN) && (c->gridType & GRID_CLOUD_BEGIN);
        }))
        out.insert(CLOUD_PASS);
    if (anyCell(board, [](const GridObject* c, int, int) { return c->gridType & GRID_CREATE_POINT; }))
        out.insert(CREATE_POINT);
    if (board->targetMode == 2 && anyCell(board, [](const GridObject* c, int, int) { return c->gridType & GRID_END_POINT; }))
        out.insert(EXIT);
    return out;
}

// --- loading -------------------------------------------------------------------------------

TEST_F(LevelContentTest, EveryLevelBuildsWithoutAnErrorLineWithAndWithoutItsTutorial) {
    for (bool tutorials : {true, false}) {
        if (!tutorials) passAllTutorials();
        for (int level = 1; level <= kLastLevel; ++level) {
            errors_.clear();
            GridObjectArray* board = build(level);
            EXPECT_TRUE(errors_.empty()) << "level " << level << ": " << (errors_.empty() ? "" : errors_.front());
            EXPECT_LE(board->minRow, board->maxRow) << "level " << level << " has no playing cell";
            EXPECT_TRUE(board->canCrushInOneStep()) << "level " << level;
            tp::AutoreleasePool::current().drain();
        }
    }
}

// --- goals and limits ------------------------------------------------------------------------

TEST_F(LevelContentTest, GoalsAndLimitsCanBeMet) {
    passAllTutorials();
    for (int level = 1; level <= kLastLevel; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        GridObjectArray* board = build(level);
        ASSERT_GE(board->targetMode, 0);
        ASSERT_LE(board->targetMode, 3);
        // Exactly one limit: moves, or (score levels only) seconds.
        EXPECT_NE(board->getMoveLimit() > 0, board->getTimeLimit() > 0);
        if (board->getTimeLimit() > 0) {
            EXPECT_EQ(board->targetMode, 0);
        }
        EXPECT_GE(board->canUsedColorCount, 3);
        EXPECT_LE(board->canUsedColorCount, 6);
        EXPECT_GT(board->scoreTarget[0], 0);
        EXPECT_LT(board->scoreTarget[0], board->scoreTarget[1]);
        EXPECT_LT(board->scoreTarget[1], board->scoreTarget[2]);

        // Meeting the goal alone must earn the first star: each jelly layer is worth at
        // least 1000, each ingredient 10000, each gourd 1000.
        switch (board->targetMode) {
            case 1: {
                int layers = 0;
                for (const auto& row : board->grid)
                    for (const GridObject* cell : row) layers += cell->doubleJellyImage ? 2 : (cell->jellyImage ? 1 : 0);
                EXPECT_GT(board->jellyLeft, 0);
                EXPECT_LE(board->scoreTarget[0], 1000 * layers);
                break;
            }
            case 2: {
                const int needed = ingredientsNeeded(board);
                EXPECT_GT(needed, 0);
                EXPECT_LE(board->scoreTarget[0], 10000 * needed);
                // Kinds are used from the first on, none skipped.
                bool gap = false;
                for (const auto& kind : board->ingredientKinds) {
                    if (kind.needed == 0) {
                        gap = true;
                    } else {
                        EXPECT_FALSE(gap) << "an ingredient kind is skipped";
                    }
                }
                EXPECT_GE(board->numIngredientsOnScreen, 1);
                EXPECT_LE(board->numIngredientsOnScreen, needed);
                EXPECT_GT(board->ingredientSpawnDensity, 0);
                break;
            }
            case 3:
                EXPECT_GT(board->getNeedGourd(), 0);
                EXPECT_LE(board->scoreTarget[0], 1000 * board->getNeedGourd());
                if (board->maxGourd > 0) {
                    EXPECT_GE(board->maxGourd, board->gourdOnBoard);
                }
                break;
            default:
                break;
        }
        // Countdown pieces count moves, so they need a move limit and a starting number.
        if (board->pepperCount > 0 || board->pepperMax + board->pepperSpawn > 0) {
            EXPECT_GT(board->pepperTurns, 0);
            EXPECT_GT(board->getMoveLimit(), 0);
        }
        tp::AutoreleasePool::current().drain();
    }
}

// A column part whose top cell is neither a create point nor a pass-through exit is
// never refilled straight down; in an ingredient level, a column part that does not end
// on an exit traps the ingredients that fall into it.
TEST_F(LevelContentTest, EveryColumnIsFedFromAboveAndIngredientColumnsEndOnAnExit) {
    passAllTutorials();
    for (int level = 1; level <= kLastLevel; ++level) {
        GridObjectArray* board = build(level);
        for (int row = 0; row < kGridSize; ++row) {
            for (int column = 0; column < kGridSize; ++column) {
                if (!isPlaying(board, row, column)) continue;
                const uint32_t type = board->grid[row][column]->gridType;
                if (!isPlaying(board, row - 1, column)) {
                    EXPECT_TRUE(type & (GRID_CREATE_POINT | GRID_PASS_END))
                        << "level " << level << ": nothing feeds (" << row << ", " << column << ")";
                }
                const bool bottom = !isPlaying(board, row + 1, column);
                if (board->targetMode == 2 && bottom && !(type & GRID_PASS_BEGIN)) {
                    EXPECT_TRUE(type & GRID_END_POINT)
                        << "level " << level << ": ingredients stop at (" << row << ", " << column << ")";
                }
                if (type & GRID_PASS_BEGIN) {
                    const GridObject* entrance = board->grid[row][column];
                    const int exitRow = static_cast<int>(entrance->passThroughEnd.x);
                    const int exitColumn = static_cast<int>(entrance->passThroughEnd.y);
                    EXPECT_TRUE(isPlaying(board, exitRow, exitColumn)) << "level " << level;
                    EXPECT_GT(exitRow, row) << "level " << level << ": a pass-through must lead down";
                }
            }
        }
        tp::AutoreleasePool::current().drain();
    }
}

// --- tutorials --------------------------------------------------------------------------------

TEST_F(LevelContentTest, TutorialBoardsHoldTheirLessonPieces) {
    for (int level = 1; level <= 5; ++level) {
        const int group = data_->getLevelLeadGroup(level);
        ASSERT_GE(group, 1) << level;
        GridObjectArray* board = build(level);
        ASSERT_GT(board->leadSeq, 0) << level;
        for (int row = 0; row < kGridSize; ++row) {
            for (int column = 0; column < kGridSize; ++column) {
                const int preset = TutorialBoard::presetAt(group, row, column);
                if (preset == 0) continue;
                ASSERT_TRUE(isPlaying(board, row, column)) << "level " << level << " (" << row << ", " << column << ")";
                const GridObject* cell = board->grid[row][column];
                EXPECT_TRUE(cell->objectImage && cell->color == preset)
                    << "level " << level << " (" << row << ", " << column << ")";
            }
        }
        tp::AutoreleasePool::current().drain();
    }
}

// The pointing hand of each lesson's first move starts on the piece it teaches, so the
// overlay's fixed screen points and the board's layout agree.
TEST_F(LevelContentTest, LessonHandsPointAtTheTaughtPieces) {
    struct Hand {
        int level;
        tp::Vec2 from, to;
        int code;  // the piece under `from`
    };
    const Hand hands[] = {
        {1, {495, 644}, {565, 644}, COLOR_PURPLE},
        {2, {390, 719}, {460, 719}, COLOR_PURPLE},
        {3, {461, 566}, {391, 566}, COLOR_ORANGE},
        {3, {391, 490}, {391, 414}, COLOR_ORANGE},
        {4, {251, 566}, {251, 490}, COLOR_ORANGE + 3},
        {5, {357, 642}, {357, 566}, COLOR_RED},
    };
    for (const Hand& hand : hands) {
        GridObjectArray* board = build(hand.level);
        const signed char from = board->getObjectIndexFromPoint(hand.from);
        const signed char to = board->getObjectIndexFromPoint(hand.to);
        ASSERT_GE(from, 0) << "level " << hand.level;
        ASSERT_GE(to, 0) << "level " << hand.level;
        EXPECT_EQ(board->grid[from / kGridSize][from % kGridSize]->color, hand.code) << "level " << hand.level;
        tp::AutoreleasePool::current().drain();
    }
    // The hammer guide of level 6 highlights the cell at row 3, column 3.
    EXPECT_TRUE(isPlaying(build(6), 3, 3));
}

// --- what each level is for ---------------------------------------------------------------------

TEST_F(LevelContentTest, EachLevelIntroducesWhatItIsForAndNothingElse) {
    passAllTutorials();
    std::set<Feature> seen;
    for (int level = 1; level <= kLastLevel; ++level) {
        GridObjectArray* board = build(level);
        std::set<Feature> fresh;
        for (Feature f : featuresOf(board))
            if (!seen.count(f)) fresh.insert(f);
        const auto intended = kIntroduces.find(level);
        EXPECT_EQ(describe(fresh), describe(intended == kIntroduces.end() ? std::set<Feature>{} : intended->second))
            << "level " << level;
        seen.insert(fresh.begin(), fresh.end());
        tp::AutoreleasePool::current().drain();
    }
    // By the last teaching level the player has met every goal and every blocker and cell kind.
    EXPECT_EQ(kIntroduces.rbegin()->first, kLastTeachingLevel);
    for (Feature f : {SCORE_IN_MOVES, SCORE_IN_TIME, JELLY, DOUBLE_JELLY, INGREDIENTS, GOURDS, LOCK, CREAM, CHOCOLATE,
                      LICORICE, COUNTDOWN, HOLE, CLOUD_PASS, CREATE_POINT, EXIT}) {
        EXPECT_TRUE(seen.count(f)) << nameOf(f) << " appears in no level up to " << kLastTeachingLevel;
    }
}

// A blocker the player has met alone comes back combined: each appears, after its own
// level, on several levels together with another blocker or cell kind.
TEST_F(LevelContentTest, EveryBlockerComesBackCombinedWithOthers) {
    passAllTutorials();
    const std::set<Feature> blockers = {DOUBLE_JELLY, LOCK, CREAM, CHOCOLATE, LICORICE, COUNTDOWN, HOLE, CLOUD_PASS};
    std::map<Feature, int> combined;
    for (int level = kLastTeachingLevel + 1; level <= kLastLevel; ++level) {
        std::set<Feature> here;
        for (Feature f : featuresOf(build(level)))
            if (blockers.count(f)) here.insert(f);
        if (here.size() >= 2)
            for (Feature f : here) ++combined[f];
        tp::AutoreleasePool::current().drain();
    }
    for (Feature f : blockers) EXPECT_GE(combined[f], 3) << nameOf(f) << " is combined on too few levels";
}

// Level 44 is the gourd level whose refill never makes a gourd: every gourd it needs
// stands on the board when it starts.
TEST_F(LevelContentTest, TheGourdsOfLevel44StartOnTheBoard) {
    passAllTutorials();
    GridObjectArray* board = build(44);
    ASSERT_EQ(board->targetMode, 3);
    EXPECT_GT(board->getNeedGourd(), 0);
    EXPECT_GE(board->gourdOnBoard, board->getNeedGourd());
}

}  // namespace

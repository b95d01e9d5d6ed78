// GridObjectArray: building a board from a level file.
//
// initWithtmx runs, in order: background, seed and tutorial, rules, object
// groups, playing area, starting ingredients / gourds / chosen items, the
// layout of every cell, a guaranteed move, and the slide-in.
#include "Classes/board/GridObjectArray.h"

#include <algorithm>
#include <bitset>
#include <climits>
#include <cmath>

#include "Classes/board/BoardSprites.h"
#include "Classes/board/TutorialBoard.h"
#include "Classes/data/PlayData.h"
#include "Classes/shell/DesignSize.h"
#include "Classes/shell/KTSound.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/Ease.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Move.h"
#include "engine/actions/Sequence.h"
#include "engine/base/CheckedNumber.h"
#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/resources/TmxMap.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"

namespace {

// Cells whose starting piece the level itself sets.
constexpr uint32_t kOwnStartingPiece = GRID_CALABASH | GRID_LICORICE | GRID_PEPPER;

const char* const kObjectGroups[] = {"gridLayer", "pointSetLayer", "jellyLayer", "candyLayer", "coverLayer"};

struct NamedBit {
    const char* name;
    uint32_t bit;
};
const NamedBit kObjectBits[] = {
    {"candy", GRID_CANDY},         {"grid", GRID_GRID},          {"jelly1", GRID_JELLY1},
    {"jelly2", GRID_JELLY2},       {"createPoint", GRID_CREATE_POINT}, {"cream", GRID_CREAM},
    {"ironNet", GRID_IRON_NET},    {"chocklate", GRID_CHOCOLATE}, {"endPoint", GRID_END_POINT},
    {"calabashs", GRID_CALABASH},  {"licorice", GRID_LICORICE},   {"pepper", GRID_PEPPER},
};

// Tiled's y grows downwards from the map's top edge, so the row is y / 76 counted from the top.
// Floor division keeps objects left of or above the map out of row and column 0; a position far
// off the map (or not a number at all) maps to -1, outside, before any conversion to int.
int floorDiv(float value, int step) {
    if (!(value > -1e6f && value < 1e6f)) return -1;
    return static_cast<int>(std::floor(value / static_cast<float>(step)));
}

// Ranges of the level numbers: what the HUD can show and the board can hold.
constexpr int kMaxMoveLimit = 999;        // three digits on the HUD
constexpr int kMaxTimeLimit = 5999;       // 99:59 on the HUD's clock
constexpr int kMaxScoreTarget = 100000000;
constexpr int kMaxCount = 999;            // goals and spawn periods
constexpr int kCells = kGridSize * kGridSize;
constexpr int kMaxPepperTurns = 99;       // two digits on the countdown piece

// A map property as an integer kept in [min, max]; absent reads as 0, checked the same way.
int levelInt(const tp::TmxMap& map, const char* property, int min, int max) {
    const std::string text = map.getProperties().getString(property, "0");
    return static_cast<int>(tp::checkedInt(map.getName(), property, text, min, max, std::max(min, 0)));
}

}  // namespace

void GridObjectArray::initWithTmxFile(const std::string& path) {
    tp::TmxMap* map = tp::TmxMap::create(path);
    if (!map) {
        tp::logError("GridObjectArray: level %s could not be loaded; the board stays empty", path.c_str());
        return;
    }
    initWithtmx(map);
}

void GridObjectArray::initWithtmx(tp::TmxMap* map) {
    if (!map) {
        tp::logError("GridObjectArray: no level map; the board stays empty");
        return;
    }
    addBackground();
    readSeedAndTutorial(*map);
    readRules(*map);
    readObjectGroups(*map);
    GridPointArray spawnCells;  // S: create points free of blockers (ingredient levels)
    GridPointArray freeCells;   // P: playing cells free of blockers
    computePlayingArea();
    for (int row = 0; row < kGridSize; ++row) {
        for (int column = 0; column < kGridSize; ++column) {
            const GridObject* cell = grid[row][column];
            if (!(cell->gridType & GRID_GRID) || cell->hasInitBlockObject()) continue;
            if (targetMode == TARGET_INGREDIENTS && cell->canCreateDropDownObject()) spawnCells.add(row, column);
            freeCells.add(row, column);
        }
    }
    if (targetMode == TARGET_INGREDIENTS) placeStartingIngredients(spawnCells);
    if (targetMode == TARGET_GOURDS) placeStartingGourds(freeCells);
    placeChosenItems(freeCells);
    gridStartX = static_cast<uint16_t>(kDesignCentreX - 35 * (maxCol - minCol + 1));
    gridStartY = static_cast<uint16_t>(kDesignCentreY + 38 * (maxRow - minRow + 1));
    layOutCells();
    initJellyCount = jellyLeft;
    ensurePossibleMove();
    slideIn();
    KTSound::playEffect(playData, "sfx/level_update1.mp3");
}

void GridObjectArray::addBackground() {
    tp::Sprite* background = BoardSprites::fromFile(kBackdropPicture);
    background->setPosition(kDesignCentre);
    addChild(background, -1, kBackgroundTag);
}

void GridObjectArray::readSeedAndTutorial(const tp::TmxMap& map) {
    seed_ = map.getIntProperty("randomSeed");
    leadSeq = 0;
    tutorialGroup_ = 0;
    const int level = playData ? playData->level : 0;
    // A level with no group in the lesson table (level 0 of a board loaded from a file,
    // or a level the table leaves out) teaches nothing.
    if (playData && playData->hasLevelLead(level) && !playData->isLevelLeadPassed(level) &&
        playData->getLevelLeadGroup(level) > 0) {
        tutorialGroup_ = playData->getLevelLeadGroup(level);
        leadSeq = playData->getGroupFirstSeq(tutorialGroup_);
        // Level 6 teaches the hammer, which only makes sense once the hammer sits in a slot.
        if (level == 6 && !playData->isHeroInHole(2)) leadSeq = 0;
        if (leadSeq <= 0) tutorialGroup_ = 0;
    }
    if (leadSeq > 0 && TutorialBoard::seedForLevel(level) != 0) seed_ = TutorialBoard::seedForLevel(level);
    // Touch is on at load for every level, lessons too, so a tap skips any opening
    // banner; no swap is taken before play starts (playStarted) whatever the level.
    setTouchEnabled(true);
    if (seedOverride_ > 0) seed_ = seedOverride_;
    if (seed_ < 1) seed_ = LevelRandom::clockSeed();
    random_.seed(seed_);
}

void GridObjectArray::readRules(const tp::TmxMap& map) {
    // Taken as an unsigned byte, as level files have always been read.
    int colours = static_cast<uint8_t>(map.getIntProperty("numberOfColours"));
    if (colours < 1 || colours > kColorCount) {
        const int clamped = colours < 1 ? 1 : kColorCount;
        tp::logError("%s: numberOfColours %d is outside 1..%d; using %d", map.getName().c_str(), colours, kColorCount,
                     clamped);
        colours = clamped;
    }
    setCanUsedColor(colours);
    moveLimit_ = levelInt(map, "moveLimit", 0, kMaxMoveLimit);
    // Three moves more than the limit are shown; a time level has no limit and no moves.
    leftMove_ = map.getProperties().has("moveLimit") ? static_cast<short>(moveLimit_ + 3) : 0;
    timeLimit_ = levelInt(map, "timeLimit", 0, kMaxTimeLimit);
    leftTime_ = static_cast<short>(timeLimit_);
    targetMode = levelInt(map, "targetMode", INT_MIN, INT_MAX);
    if (targetMode < TARGET_SCORE || targetMode > TARGET_GOURDS) {
        // No nearest mode makes sense; a score level at least ends when its moves or seconds run out.
        tp::logError("%s: targetMode %d is none of 0..3; using 0 (score)", map.getName().c_str(), targetMode);
        targetMode = TARGET_SCORE;
    }
    for (int i = 0; i < 3; ++i) {
        const std::string name = "scoreTarget" + std::to_string(i + 1);
        scoreTarget[i] = levelInt(map, name.c_str(), 0, kMaxScoreTarget);
    }
    targetScore = scoreTarget[0];
    if (targetMode == TARGET_INGREDIENTS) {
        const int counts = levelInt(map, "ingredients", 0, 999);  // one decimal digit per kind
        int divisor = 1;
        presentIngredientKinds_ = 0;
        for (int kind = 0; kind < 3; ++kind, divisor *= 10) {
            ingredientKinds[kind].needed = static_cast<uint8_t>((counts / divisor) % 10);
            if (ingredientKinds[kind].needed > 0) {
                ingredientKinds[kind].code = COLOR_PEACH + kind;
                ++presentIngredientKinds_;
            }
        }
        numIngredientsOnScreen = levelInt(map, "numIngredientsOnScreen", 0, kCells);
        ingredientSpawnDensity = levelInt(map, "ingredientSpawnDensity", 0, kMaxCount);
    } else if (targetMode == TARGET_GOURDS) {
        setNeedGourd(levelInt(map, "calabash", 0, kMaxCount));
        setInitGourd(levelInt(map, "NumCalabash", 0, kCells));
        gourdOnBoard = getInitGourd();
        maxGourd = levelInt(map, "Maxcalabash", 0, kCells);
    }
    licoriceMax = levelInt(map, "licoriceMax", 0, kCells);
    licoriceSpawn = levelInt(map, "licoriceSpawn", 0, kCells);
    pepperMax = levelInt(map, "pepperMax", 0, kCells);
    pepperSpawn = levelInt(map, "pepperSpawn", 0, kMaxCount);
    pepperTurns = levelInt(map, "pepperTurns", 0, kMaxPepperTurns);
    licoriceCount = 0;
    pepperCount = 0;
}

void GridObjectArray::readObjectGroups(const tp::TmxMap& map) {
    for (const char* name : kObjectGroups) {
        const tp::TmxObjectGroup* group = map.getObjectGroup(name);
        if (!group) continue;
        for (const tp::TmxObject& object : group->objects) readObject(map.getName(), name, object);
    }
}

void GridObjectArray::readObject(const std::string& file, const std::string& group, const tp::TmxObject& object) {
    const int column = floorDiv(object.x, kCellWidth);
    const int row = floorDiv(object.y, kCellHeight);
    if (!isInsideGrid(row, column)) {
        tp::logError("GridObjectArray: %s: object \"%s\" of %s at (%g, %g) lies outside the 9x9 grid; skipped",
                     file.c_str(), object.name.c_str(), group.c_str(), object.x, object.y);
        return;
    }
    GridObject* cell = grid[row][column];
    for (const NamedBit& entry : kObjectBits) {
        if (object.name == entry.name) {
            cell->gridType |= entry.bit;
            return;
        }
    }
    if (object.name != "passThroughBegin") return;
    const int exitRow = object.properties.getInt("passThroughEndY");
    const int exitColumn = object.properties.getInt("passThroughEndX");
    if (!isInsideGrid(exitRow, exitColumn)) {
        tp::logError("GridObjectArray: %s: passThroughBegin at (%d, %d) leads to (%d, %d) outside the grid; skipped",
                     file.c_str(), row, column, exitRow, exitColumn);
        return;
    }
    if (passThroughMakesLoop(row, column, exitRow, exitColumn)) {
        tp::logError("GridObjectArray: %s: passThroughBegin at (%d, %d) with its exit at (%d, %d) makes a loop that "
                     "pieces would circle for ever; skipped",
                     file.c_str(), row, column, exitRow, exitColumn);
        return;
    }
    GridObject* exit = grid[exitRow][exitColumn];
    cell->gridType |= GRID_PASS_BEGIN;
    cell->passThroughEnd = tp::Vec2(static_cast<float>(exitRow), static_cast<float>(exitColumn));
    exit->gridType |= GRID_PASS_END;
    exit->passThroughBegin = tp::Vec2(static_cast<float>(row), static_cast<float>(column));
    if (object.properties.getInt("cloud") != 0) {
        cell->gridType |= GRID_CLOUD_BEGIN;
        exit->gridType |= GRID_CLOUD_END;
    }
}

// The straight refill looks for a piece above a cell, and above an exit at its entrance first.
// A new pair closes a loop when a walk from its entrance, along those steps, can reach its exit.
bool GridObjectArray::passThroughMakesLoop(int row, int column, int exitRow, int exitColumn) const {
    std::bitset<kCells> seen;
    std::vector<int> open = {cellIndex(row, column)};
    while (!open.empty()) {
        const int at = open.back();
        open.pop_back();
        if (seen.test(static_cast<std::size_t>(at))) continue;
        seen.set(static_cast<std::size_t>(at));
        const int r = at / kGridSize, c = at % kGridSize;
        if (r == exitRow && c == exitColumn) return true;
        if (r > 0) open.push_back(cellIndex(r - 1, c));
        const GridObject* cell = grid[r][c];
        if (cell->gridType & GRID_PASS_END) {
            open.push_back(cellIndex(static_cast<uint8_t>(cell->passThroughBegin.x),
                                     static_cast<uint8_t>(cell->passThroughBegin.y)));
        }
    }
    return false;
}

void GridObjectArray::computePlayingArea() {
    minRow = minCol = 8;
    maxRow = maxCol = 0;
    for (int row = 0; row < kGridSize; ++row) {
        for (int column = 0; column < kGridSize; ++column) {
            if (!(grid[row][column]->gridType & GRID_GRID)) continue;
            minRow = std::min(minRow, row);
            maxRow = std::max(maxRow, row);
            minCol = std::min(minCol, column);
            maxCol = std::max(maxCol, column);
        }
    }
    if (minRow > maxRow) {
        tp::logError("GridObjectArray: the level has no playing cell");
        minRow = maxRow = minCol = maxCol = 0;
    }
}

void GridObjectArray::placeStartingIngredients(GridPointArray& cells) {
    if (presentIngredientKinds_ == 0) return;
    int placed = 0;
    do {
        // Every kind must still be short of its count, or the draw below could never end.
        bool anyShort = false;
        for (int kind = 0; kind < presentIngredientKinds_; ++kind) {
            anyShort = anyShort || ingredientKinds[kind].created < ingredientKinds[kind].needed;
        }
        if (!anyShort || cells.empty()) {
            tp::logError("GridObjectArray: only %d of %d starting ingredients fit the level", placed,
                         numIngredientsOnScreen);
            return;
        }
        IngredientKind* kind = nullptr;
        do {
            kind = &ingredientKinds[static_cast<signed char>(random_.next() % presentIngredientKinds_)];
        } while (kind->created >= kind->needed);
        ++kind->created;
        const auto pick = static_cast<uint8_t>(random_.next() % cells.size());
        GridPoint* point = cells.at(pick);
        GridObject* cell = grid[point->row][point->column];
        cell->color = kind->code;
        objectCreateImage(cell, false, false);
        cell->board = this;
        cells.removeAt(pick);
        ++placed;
    } while (placed < numIngredientsOnScreen);
}

void GridObjectArray::placeStartingGourds(GridPointArray& cells) {
    for (int i = 0; i < getInitGourd(); ++i) {
        if (cells.empty()) {
            tp::logError("GridObjectArray: only %d of %d starting gourds fit the level", i, getInitGourd());
            return;
        }
        const auto pick = static_cast<uint8_t>(random_.next() % cells.size());
        GridPoint* point = cells.at(pick);
        GridObject* cell = grid[point->row][point->column];
        cell->color = randomColor() + 4;
        objectCreateImage(cell, false, false);
        cell->board = this;
        cells.removeAt(pick);
    }
}

void GridObjectArray::placeChosenItems(GridPointArray& cells) {
    for (int item = 0; item < 3; ++item) {
        if (!isItemChosen(item)) continue;
        GridObject* cell = nullptr;
        // Bounded: a board whose free cells are all taken keeps the item instead of hanging.
        for (int draw = 0; draw < 1000 && !cell && !cells.empty(); ++draw) {
            GridPoint* point = cells.at(static_cast<std::size_t>(random_.next() % cells.size()));
            GridObject* candidate = grid[point->row][point->column];
            // Only where a plain random piece would stand: a gourd, licorice or countdown cell keeps its own.
            if (!candidate->objectImage && !(candidate->gridType & kOwnStartingPiece)) cell = candidate;
        }
        if (!cell) {
            tp::logError("GridObjectArray: no free cell for pre-level item %d; it is not used", item);
            continue;
        }
        cell->color = item == 0 ? COLOR_BOMB : randomColor() + (item == 1 ? 2 : 3);
        objectCreateImage(cell, false, false);
        cell->board = this;
        if (playData) playData->ownHero(item, -1);
    }
}

void GridObjectArray::layOutCells() {
    tp::Texture* lattice = latticeBatch ? latticeBatch->getTexture() : nullptr;
    // Nearest-neighbour sampling keeps seams from showing between tiles.
    if (lattice) lattice->setAliased(true);
    for (int row = minRow; row <= maxRow; ++row) {
        for (int column = minCol; column <= maxCol; ++column) {
            GridObject* cell = grid[row][column];
            const tp::Vec2 centre = getCellPosition(row, column);
            if (!(cell->gridType & GRID_GRID)) {
                addGridCorner(row, column, centre);
                continue;
            }
            cell->gridImage = BoardSprites::fromTexture(lattice, getGridImageRect(row, column));
            cell->gridImage->setPosition(centre);
            if (latticeBatch) latticeBatch->addChild(cell->gridImage);
            gridLayer->addChild(cell, 1);
            if (cell->objectImage) {
                // A piece placed before keeps what else its cell holds, so the goal stays as the level set it.
                cell->objectImage->setPosition(centre);
                cell->initAroundPlacedPiece(cell->gridType, this, row, column);
            } else {
                cell->initWithGridType(cell->gridType, this, row, column);
            }
            if (cell->hasJellyImage()) ++jellyLeft;
        }
    }
}

void GridObjectArray::ensurePossibleMove() {
    for (int round = 0; round < kLoadReshuffleRounds; ++round) {
        if (canCrushInOneStep() || resetAllGrid()) return;
    }
    tp::logError("GridObjectArray: the level offers no move after %d reshuffles; it is shown as it is",
                 kLoadReshuffleRounds * (kReshuffleTries + 1));
}

bool GridObjectArray::reducedMotion() const { return playData && playData->getReducedMotion(); }

void GridObjectArray::slideIn() {
    gridLayer->setPositionX(kDesignWidth);
    if (reducedMotion()) {
        // The same 0.7 s, so the banner comes at its time, without the overshoot.
        gridLayer->runAction(tp::Sequence::create(tp::EaseInOut::create(tp::MoveTo::create(0.7f, tp::Vec2(0, 0)), 2.0f),
                                                  tp::CallFunc::create([this] { showHengfu(); })));
        return;
    }
    gridLayer->runAction(tp::Sequence::create(tp::EaseInOut::create(tp::MoveTo::create(0.5f, tp::Vec2(-20, 0)), 2.0f),
                                              tp::MoveTo::create(0.2f, tp::Vec2(0, 0)),
                                              tp::Place::create(tp::Vec2(0, 0)),
                                              tp::CallFunc::create([this] { showHengfu(); })));
}

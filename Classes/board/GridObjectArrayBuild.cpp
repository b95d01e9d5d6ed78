// GridObjectArray: building a board from a level file.
//
// initWithtmx runs, in order: background, seed and tutorial, rules, object
// groups, playing area, starting ingredients / gourds / chosen items, the
// layout of every cell, a guaranteed move, and the slide-in.
#include "Classes/board/GridObjectArray.h"

#include <algorithm>
#include <cmath>

#include "Classes/board/BoardSprites.h"
#include "Classes/board/TutorialBoard.h"
#include "Classes/data/PlayData.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/Ease.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Move.h"
#include "engine/actions/Sequence.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/resources/TmxMap.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"

namespace {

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
// Floor division keeps objects left of or above the map out of row and column 0.
int floorDiv(float value, int step) { return static_cast<int>(std::floor(value / static_cast<float>(step))); }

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
            if (targetMode == 2 && cell->canCreateDropDownObject()) spawnCells.add(row, column);
            freeCells.add(row, column);
        }
    }
    if (targetMode == 2) placeStartingIngredients(spawnCells);
    if (targetMode == 3) placeStartingGourds(freeCells);
    placeChosenItems(freeCells);
    gridStartX = static_cast<uint16_t>(320 - 35 * (maxCol - minCol + 1));
    gridStartY = static_cast<uint16_t>(568 + 38 * (maxRow - minRow + 1));
    layOutCells();
    initJellyCount = jellyLeft;
    ensurePossibleMove();
    slideIn();
    if (playData && playData->getSoundTag()) tp::AudioEngine::getInstance()->playEffect("sfx/level_update1.mp3");
}

void GridObjectArray::addBackground() {
    tp::Sprite* background = BoardSprites::fromFile(kBackdropPicture);
    background->setPosition(320, 568);
    addChild(background, -1, kBackgroundTag);
}

void GridObjectArray::readSeedAndTutorial(const tp::TmxMap& map) {
    seed_ = map.getIntProperty("randomSeed");
    leadSeq = 0;
    tutorialGroup_ = 0;
    const int level = playData ? playData->level : 0;
    if (playData && playData->hasLevelLead(level) && !playData->isLevelLeadPassed(level)) {
        tutorialGroup_ = playData->getLevelLeadGroup(level);
        leadSeq = playData->getGroupFirstSeq(tutorialGroup_);
        // Level 6 teaches the hammer, which only makes sense once the hammer sits in a slot.
        if (level == 6 && !playData->isHeroInHole(2)) leadSeq = 0;
        if (leadSeq <= 0) tutorialGroup_ = 0;
    }
    if (leadSeq > 0 && TutorialBoard::seedForLevel(level) != 0) seed_ = TutorialBoard::seedForLevel(level);
    setTouchEnabled(leadSeq < 1);
    if (seedOverride_ > 0) seed_ = seedOverride_;
    if (seed_ < 1) seed_ = LevelRandom::clockSeed();
    random_.seed(seed_);
}

void GridObjectArray::readRules(const tp::TmxMap& map) {
    int colours = static_cast<uint8_t>(map.getIntProperty("numberOfColours"));
    if (colours < 1 || colours > kColorCount) {
        const int clamped = colours < 1 ? 1 : kColorCount;
        tp::logError("GridObjectArray: numberOfColours %d is outside 1..%d; using %d", colours, kColorCount, clamped);
        colours = clamped;
    }
    setCanUsedColor(colours);
    moveLimit_ = map.getIntProperty("moveLimit");
    // Three moves more than the limit are shown; a time level has no limit and no moves.
    leftMove_ = map.getProperties().has("moveLimit") ? static_cast<short>(moveLimit_ + 3) : 0;
    timeLimit_ = map.getIntProperty("timeLimit");
    leftTime_ = static_cast<short>(timeLimit_);
    targetMode = map.getIntProperty("targetMode");
    for (int i = 0; i < 3; ++i) scoreTarget[i] = map.getIntProperty("scoreTarget" + std::to_string(i + 1));
    targetScore = scoreTarget[0];
    if (targetMode == 2) {
        const int counts = map.getIntProperty("ingredients");
        int divisor = 1;
        presentIngredientKinds_ = 0;
        for (int kind = 0; kind < 3; ++kind, divisor *= 10) {
            ingredientKinds[kind].needed = static_cast<uint8_t>((counts / divisor) % 10);
            if (ingredientKinds[kind].needed > 0) {
                ingredientKinds[kind].code = COLOR_PEACH + kind;
                ++presentIngredientKinds_;
            }
        }
        numIngredientsOnScreen = map.getIntProperty("numIngredientsOnScreen");
        ingredientSpawnDensity = map.getIntProperty("ingredientSpawnDensity");
    } else if (targetMode == 3) {
        setNeedGourd(map.getIntProperty("calabash"));
        setInitGourd(map.getIntProperty("NumCalabash"));
        gourdOnBoard = getInitGourd();
        maxGourd = map.getIntProperty("Maxcalabash");
    }
    licoriceMax = map.getIntProperty("licoriceMax");
    licoriceSpawn = map.getIntProperty("licoriceSpawn");
    pepperMax = map.getIntProperty("pepperMax");
    pepperSpawn = map.getIntProperty("pepperSpawn");
    pepperTurns = map.getIntProperty("pepperTurns");
    licoriceCount = 0;
    pepperCount = 0;
}

void GridObjectArray::readObjectGroups(const tp::TmxMap& map) {
    for (const char* name : kObjectGroups) {
        const tp::TmxObjectGroup* group = map.getObjectGroup(name);
        if (!group) continue;
        for (const tp::TmxObject& object : group->objects) readObject(name, object);
    }
}

void GridObjectArray::readObject(const std::string& group, const tp::TmxObject& object) {
    const int column = floorDiv(object.x, kCellWidth);
    const int row = floorDiv(object.y, kCellHeight);
    if (!isInsideGrid(row, column)) {
        tp::logError("GridObjectArray: object \"%s\" of %s at (%g, %g) lies outside the 9x9 grid; skipped",
                     object.name.c_str(), group.c_str(), object.x, object.y);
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
    const int exitRow = static_cast<uint8_t>(object.properties.getInt("passThroughEndY"));
    const int exitColumn = static_cast<uint8_t>(object.properties.getInt("passThroughEndX"));
    if (!isInsideGrid(exitRow, exitColumn)) {
        tp::logError("GridObjectArray: passThroughBegin of %s at (%d, %d) leads to (%d, %d) outside the grid; skipped",
                     group.c_str(), row, column, exitRow, exitColumn);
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
            if (!candidate->objectImage) cell = candidate;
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
                cell->objectImage->setPosition(centre);
                continue;
            }
            cell->initWithGridType(cell->gridType, this, row, column);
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

void GridObjectArray::slideIn() {
    gridLayer->setPositionX(640);
    gridLayer->runAction(tp::Sequence::create(tp::EaseInOut::create(tp::MoveTo::create(0.5f, tp::Vec2(-20, 0)), 2.0f),
                                              tp::MoveTo::create(0.2f, tp::Vec2(0, 0)),
                                              tp::Place::create(tp::Vec2(0, 0)),
                                              tp::CallFunc::create([this] { showHengfu(); })));
}

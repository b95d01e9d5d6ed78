// GridObjectArray: chocolate spreading. At the end of a turn in which no
// chocolate was destroyed, no item was used and the board was not reshuffled,
// one chocolate cell takes one neighbouring piece, preferring to grow from the
// cell it last grew into.
//
// Every draw below is bounded. A chocolate that can grow but has only special
// or time-bonus pieces beside it fails every careful growth, so the careful
// rounds stop after kGrowthRounds and the growth is then made from the first
// chocolate with an ordinary neighbour (which exists whenever careful growth
// was chosen), in reading order. Growth that may take any piece succeeds on
// every call; the same fallback covers a run of draws that made no call.
#include "Classes/board/BoardSprites.h"
#include "Classes/board/GridObjectArray.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"

namespace {

// Above, below, left, right: the order the neighbour tests and the direction draw use.
constexpr int kAround[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
// Rounds of drawn growth before the growth is made in reading order.
constexpr int kGrowthRounds = 200;
// Direction draws before the first swallowable neighbour is taken in order.
constexpr int kDirectionDraws = 32;
constexpr float kGrowSeconds = 0.4f;

}  // namespace

bool GridObjectArray::canBeSwallow(signed char row, signed char column) const {
    return canMoveAt(row, column) && grid[row][column]->color < 1000;
}

bool GridObjectArray::canSpawnChocklate(signed char row, signed char column) const {
    for (const auto& step : kAround) {
        if (canBeSwallow(static_cast<signed char>(row + step[0]), static_cast<signed char>(column + step[1])))
            return true;
    }
    return false;
}

bool GridObjectArray::hasNormalAround(signed char row, signed char column) const {
    for (const auto& step : kAround) {
        const int r = row + step[0], c = column + step[1];
        if (!canMoveAt(static_cast<signed char>(r), static_cast<signed char>(c))) continue;
        const GridObject* cell = grid[r][c];
        if (cell->color <= kLastColoredCode && cell->color % 100 == KIND_NORMAL && !cell->isTimePiece()) return true;
    }
    return false;
}

bool GridObjectArray::spawnChocklate(signed char row, signed char column, bool anyPiece) {
    if (!canSpawnChocklate(row, column)) return false;
    int r = -1, c = -1;
    for (int draw = 0; draw < kDirectionDraws && r < 0; ++draw) {
        const auto& step = kAround[random_.next() % 4];
        if (canBeSwallow(static_cast<signed char>(row + step[0]), static_cast<signed char>(column + step[1]))) {
            r = row + step[0];
            c = column + step[1];
        }
    }
    for (const auto& step : kAround) {
        if (r >= 0) break;
        if (canBeSwallow(static_cast<signed char>(row + step[0]), static_cast<signed char>(column + step[1]))) {
            r = row + step[0];
            c = column + step[1];
        }
    }
    const GridObject* target = grid[r][c];
    if (!anyPiece && (target->isSpecialObject() || target->isTimePiece())) return false;
    swallowByChockate(static_cast<signed char>(r), static_cast<signed char>(c));
    playSound("sfx/chocolate_grows.mp3");
    return true;
}

void GridObjectArray::swallowByChockate(signed char row, signed char column) {
    if (!isInsideGrid(row, column)) {
        tp::logError("GridObjectArray: chocolate cannot take the cell (%d, %d) off the board", row, column);
        return;
    }
    GridObject* cell = grid[row][column];
    if (cell->objectImage) {
        cell->objectImage->removeFromParent();
        cell->objectImage = nullptr;
    }
    tp::Sprite* chocolate = BoardSprites::fromFrame("chocklate.png");
    if (cell->gridImage) chocolate->setPosition(cell->gridImage->getPosition());
    chocolate->setScale(0.01f);
    if (uiBatch) {
        uiBatch->addChild(chocolate, 5);
    } else {
        gridLayer->addChild(chocolate, 5);
    }
    chocolate->runAction(tp::ScaleTo::create(kGrowSeconds, 1.0f));
    cell->chocolateImage = chocolate;
    lastSwallow = cellIndex(row, column);
}

void GridObjectArray::growChocolate(const GridPointArray& chocolates) {
    if (chocolates.empty() || chocolateHit) {
        lastSwallow = kNoCell;
        return;
    }
    bool anyCanGrow = false;
    const GridPoint* careful = nullptr;  // the first chocolate with an ordinary neighbour
    for (const GridPoint* point : chocolates.points()) {
        const auto row = static_cast<signed char>(point->row), column = static_cast<signed char>(point->column);
        if (!canSpawnChocklate(row, column)) continue;
        anyCanGrow = true;
        if (hasNormalAround(row, column)) {
            careful = point;
            break;
        }
    }
    if (!anyCanGrow) return;
    const bool anyPiece = careful == nullptr;
    auto holdsChocolate = [this](int row, int column) { return grid[row][column]->chocolateImage != nullptr; };
    for (int round = 0; round < kGrowthRounds; ++round) {
        if (random_.next() % 10 <= 6 && lastSwallow != kNoCell) {
            const auto row = static_cast<signed char>(cellRow(lastSwallow));
            const auto column = static_cast<signed char>(cellColumn(lastSwallow));
            // A preferred cell that lost its chocolate is no place to grow from.
            if (holdsChocolate(row, column) && canSpawnChocklate(row, column)) {
                if (spawnChocklate(row, column, anyPiece)) return;
                continue;
            }
        }
        for (const GridPoint* point : chocolates.points()) {
            const auto row = static_cast<signed char>(point->row), column = static_cast<signed char>(point->column);
            if (!holdsChocolate(row, column) || grid[row][column]->needFill) continue;
            if (random_.next() % 10 > 4 || !canSpawnChocklate(row, column)) continue;
            if (spawnChocklate(row, column, anyPiece)) return;
            break;
        }
    }
    // The draws kept failing (careful growth beside special pieces): grow in reading
    // order from the first chocolate that may, into its first neighbour allowed.
    for (const GridPoint* point : chocolates.points()) {
        if (careful && point != careful) continue;
        for (const auto& step : kAround) {
            const int r = point->row + step[0], c = point->column + step[1];
            if (!canBeSwallow(static_cast<signed char>(r), static_cast<signed char>(c))) continue;
            const GridObject* cell = grid[r][c];
            if (!anyPiece && (cell->isSpecialObject() || cell->isTimePiece())) continue;
            swallowByChockate(static_cast<signed char>(r), static_cast<signed char>(c));
            playSound("sfx/chocolate_grows.mp3");
            return;
        }
    }
}

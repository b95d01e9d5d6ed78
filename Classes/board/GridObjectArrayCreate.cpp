// GridObjectArray: pieces made during play (created, spawned at a create
// point, recoloured by a reshuffle) and the empty cells the first refill fills.
#include "Classes/board/GridObjectArray.h"

#include "Classes/data/PlayData.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

namespace {
// The level where gourds stop spawning at create points (its goal is met by the starting ones).
constexpr int kLevelWithoutGourdSpawn = 44;
}  // namespace

// Each trial colour is written into the cell itself, because hasSameLineColor reads it from the
// grid. The cell therefore holds the returned code on every path, and a null forbidden means no
// extra ban.
int GridObjectArray::drawLinelessColor(int row, int column, int kindOffset, bool (*forbidden)(const GridObjectArray&, int, int, int)) {
    GridObject* cell = grid[row][column];
    for (int draw = 0; draw < kMaxColorDraws; ++draw) {
        cell->color = randomColor() + kindOffset;
        if (!hasSameLineColor(row, column) && !(forbidden && forbidden(*this, row, column, cell->color))) {
            return cell->color;
        }
    }
    // Too few colours for every neighbourhood (fewer than three in play, or a
    // tutorial ban on top): take the first colour that works, else the last drawn.
    for (int i = 0; i < canUsedColorCount; ++i) {
        // If this pass fails too, the cell is left with the last entry of canUsedColor plus the
        // offset.
        cell->color = canUsedColor[i] + kindOffset;
        if (!hasSameLineColor(row, column) && !(forbidden && forbidden(*this, row, column, cell->color))) {
            return cell->color;
        }
    }
    tp::log("GridObjectArray: no colour avoids a line at (%d, %d); the cell keeps %d", row, column, cell->color);
    return cell->color;
}

// Replaces whatever piece the cell holds. The colour is set before objectCreateImage, which gets
// only the cell and two flags and must leave a picture behind, since it is positioned right after.
void GridObjectArray::objectCreate(int code, int row, int column) {
    GridObject* cell = cellAt(row, column);
    if (!cell) return;
    if (cell->objectImage && cell->objectImage->getParent()) cell->objectImage->removeFromParent();
    cell->objectImage = nullptr;
    cell->color = code;
    cell->needFill = false;
    cell->moved = true;
    objectCreateImage(cell, false, false);
    cell->objectImage->setPosition(getCellPosition(row, column));
}

bool GridObjectArray::spawnsGourd() {
    if (targetMode != TARGET_GOURDS || levelFinished || (playData && playData->level == kLevelWithoutGourdSpawn))
        return false;
    // A maxGourd of 0 means no cap. A reached cap wins even over the forced spawn below.
    if (maxGourd != 0 && gourdOnBoard >= maxGourd) return false;
    // A 10% chance, or a certain spawn once the gourds still owed are at least the moves left.
    // With 10 needed, gourdCount 4 and 2 on the board, 4 are owed, so 4 moves left force one and 5
    // leave it to chance.
    return random_.next() % 100 <= 9 || getNeedGourd() - gourdCount - gourdOnBoard >= getLeftMove();
}

// Zero in one of licoriceMax and licoriceSpawn lifts that limit, but zero in both turns spawning
// off, as does a negative licoriceSpawned.
bool GridObjectArray::spawnsLicorice() const {
    if (levelFinished || licoriceSpawned < 0 || licoriceMax + licoriceSpawn <= 0) return false;
    return (licoriceMax == 0 || licoriceCount < licoriceMax) && (licoriceSpawn == 0 || licoriceSpawned < licoriceSpawn);
}

// Answering true spends the bonus, so ask only when a piece is really being made. A combo of
// exactly 4 gives a 20% chance, exactly 5 a certain one, each granted once per flag.
bool GridObjectArray::spawnsTimePiece() {
    if (targetMode != TARGET_SCORE || timeLimit_ <= 0) return false;
    if (!timeBonus4Done && combo == 4 && random_.next() % 100 <= 19) {
        timeBonus4Done = true;
        return true;
    }
    if (!timeBonus5Done && combo == 5) {
        timeBonus5Done = true;
        return true;
    }
    return false;
}

// No further countdown appears while pepperSpawned is above zero; objectCreateRandom raises it
// with each one it makes.
bool GridObjectArray::spawnsCountdown() const {
    if (levelFinished || moveLimit_ <= 0 || pepperTurns <= 0 || pepperMax + pepperSpawn <= 0 || pepperSpawned > 0) {
        return false;
    }
    // Counts the moves made so far, TangSheng's extra steps included; unsigned as the counter always was.
    const auto made = static_cast<uint32_t>(moveLimit_ + tangShengStep() + 1 - getLeftMove());
    // With moveLimit_ 20, no extra steps and 16 moves left, made is 5, so a pepperSpawn of 5
    // triggers here. The test for a positive pepperSpawn also keeps the remainder from dividing by
    // zero.
    if (pepperSpawn > 0 && made % static_cast<uint32_t>(pepperSpawn) == 0) return true;
    return pepperMax > 0 && pepperCount < pepperMax;
}

// Fills only a cell without a picture. The counters rise here because the spawn tests read them
// for the next piece.
void GridObjectArray::objectCreateRandom(tp::Vec2 start, int row, int column) {
    GridObject* cell = cellAt(row, column);
    if (!cell || cell->objectImage) return;
    bool licorice = false;
    if (spawnsGourd()) {
        cell->color = randomColor() + 4;
        ++gourdOnBoard;
    } else if (spawnsLicorice()) {
        cell->color = COLOR_LICORICE;
        licorice = true;
        ++licoriceCount;
        ++licoriceSpawned;
    } else {
        cell->color = randomColor();
    }
    const bool timePiece = spawnsTimePiece();
    bool countdown = false;
    if (!licorice && spawnsCountdown()) {
        countdown = true;
        ++pepperCount;
        ++pepperSpawned;
    }
    cell->needFill = false;
    cell->moved = true;
    objectCreateImage(cell, timePiece, countdown);
    // The window starts below the picture and the entering slide moves it up (hidden until it enters).
    const tp::Size size = cell->objectImage->getContentSize();
    cell->objectImage->setTextureRect(tp::Rect(0, size.height, size.width, size.height));
    cell->objectImage->setPosition(start);
}

// Redraws the colour but keeps the kind. Blocked cells, codes above the coloured range and cells
// without a picture stay as they are.
void GridObjectArray::initGrid(int row, int column) {
    GridObject* cell = cellAt(row, column);
    if (!cell || cell->hasBlockThings() || cell->color > kLastColoredCode || !cell->objectImage) return;
    if (cell->objectImage->getParent()) cell->objectImage->removeFromParent();
    cell->objectImage = nullptr;
    // The kind offset is read before the draw overwrites the colour: code 304 gives 3, which is
    // added to each colour tried.
    drawLinelessColor(row, column, cell->color % 100 - 1, nullptr);
    objectCreateImage(cell, false, false);
    cell->objectImage->setPosition(getCellPosition(row, column));
    cell->moved = true;
}

// Returns whether some cell was marked for filling; hasEmptyAtStart is set even when an empty cell
// cannot be filled yet.
bool GridObjectArray::initEmptyGrid() {
    bool marked = false;
    for (int row = minRow; row <= maxRow; ++row) {
        for (int column = minCol; column <= maxCol; ++column) {
            GridObject* cell = grid[row][column];
            if (!cell->isGridEmpty()) continue;
            hasEmptyAtStart = true;
            if (cell->canCreateDropDownObject()) {
                cell->needFill = true;
            } else {
                // A piece can arrive from straight above or from either upper diagonal, so one
                // droppable cell among the three is enough.
                for (int c = column - 1; c <= column + 1 && !cell->needFill; ++c) {
                    if (canDropDownAt(row - 1, c)) cell->needFill = true;
                }
            }
            marked = marked || cell->needFill;
        }
    }
    return marked;
}

int GridObjectArray::tangShengStep() const { return playData && playData->hasEquipedTangsheng() ? 3 : 0; }

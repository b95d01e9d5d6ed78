// GridObjectArray: crushing a match (its reward special and its score), the
// single-cell crushes that blasts and items use, and the blockers a crush hits.
//
// Score of one match: combo x (60 H + 1000 J + 3000 C + 1000 G - 120), with H
// the pieces crushed, J those on jelly, C countdown pieces, G gourds; so a
// line of three at combo 1 is 60, a four 120, a five 180. A match whose other
// cells were already crushed (H = 1, the rest 0) would come to -60 x combo: a
// match never lowers the score, so it adds 0.
#include <algorithm>
#include <cstdlib>

#include "Classes/board/GridObjectArray.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Sprite.h"

namespace {

// The plain colour index of a code for a striped reward: 1..100 purple ... 501..998 yellow; -1 above.
int stripeColorIndex(int code) {
    if (code < 1 || code > kLastColoredCode) return -1;
    return code > 500 ? 5 : (code - 1) / 100;
}

// The colour index of a code for a wrapped reward: only kinds 1 to 5 of a colour; -1 otherwise.
int wrapColorIndex(int code) {
    if (code < 1 || code > kLastColoredCode) return -1;
    const int kind = code % 100;
    return kind >= 1 && kind <= 5 && code / 100 < kColorCount ? code / 100 : -1;
}

bool isWrapped(const GridObject* cell) {
    return cell->color >= 1 && cell->color <= kLastColoredCode && cell->color % 100 == KIND_WRAPPER;
}

}  // namespace

void GridObjectArray::crushMatch(Match& m) {
    GridObject* pivot = grid[m.pivotRow][m.pivotColumn];
    int jelly = pivot->hasJellyImage() ? 1 : 0;
    int gourds = pivot->hasGourdImage() ? 1 : 0;
    int countdown = pivot->isCountdownPiece() ? 1 : 0;
    int crushed = 1;
    bool pivotWrapped = false;
    GridPoint* pivotPoint = GridPoint::creat(static_cast<uint8_t>(m.pivotRow), static_cast<uint8_t>(m.pivotColumn));
    if (pivot->isSpecialObject()) {
        if (m.shape == CRUSH_LINE3) {
            addSpecialObject(pivotPoint);
            crushed = 2;
        } else if (m.shape > CRUSH_LINE4 && isWrapped(pivot)) {
            addSpecialObject(pivotPoint);
            crushed = 2;
            pivotWrapped = true;
        } else {
            // The effect passes over its own cell.
            pivot->needFill = true;
            objectSpecialEffect(m.pivotRow, m.pivotColumn);
            pivot->needFill = false;
        }
    }
    if (isWrapped(pivot) && (m.shape == CRUSH_LINE4 || m.shape == CRUSH_LINE5)) {
        // A wrapped pivot of a four or a five fires once more as a line or a bomb instead of a new special.
        const int code = pivot->color;
        pivot->color = m.shape == CRUSH_LINE4 ? (m.rowStripe ? 2 : 3) : COLOR_BOMB;
        pivot->needFill = true;
        objectSpecialEffect(m.pivotRow, m.pivotColumn);
        pivot->needFill = false;
        pivot->color = code;
    } else {
        createSpecial(m.shape, pivot->color, m.pivotRow, m.pivotColumn, m.rowStripe, m.list);
    }
    if (!pivot->moved) {
        if (pivot->isCountdownPiece()) ++countdown;
        objectCrush(m.pivotRow, m.pivotColumn);
    }
    for (const GridPoint* point : m.list.points()) {
        if (point->row == m.pivotRow && point->column == m.pivotColumn) continue;
        GridObject* cell = grid[point->row][point->column];
        if (!cell->needFill) {
            ++crushed;
            if (cell->hasJellyImage()) ++jelly;
            if (cell->hasGourdImage()) ++gourds;
            if (cell->isCountdownPiece()) ++countdown;
        }
        if (pivotWrapped && !cell->isSpecialObject() &&
            std::abs(point->row + point->column - (m.pivotRow + m.pivotColumn)) == 1) {
            // The wrapped pivot passes its wrapping on to one neighbour in the line.
            if (cell->objectImage) cell->objectImage->removeFromParent();
            cell->objectImage = nullptr;
            cell->color += 3;
            cell->needFill = false;
            cell->moved = true;
            objectCreateImage(cell, false, false);
            cell->objectImage->setPosition(cell->tilePosition());
            pivotWrapped = false;
        }
        objectCrush(point->row, point->column);
    }
    addScore(pivot->color,
             std::max(0, combo * (60 * crushed + 1000 * jelly + 3000 * countdown + 1000 * gourds - 120)), m.label);
    addCombo();
    playSound(combo > 13 ? std::string("sfx/combo_sound1.mp3")
                         : "sfx/combo_sound" + std::to_string(combo - 1) + ".mp3");
}

void GridObjectArray::createSpecial(int shape, int code, int row, int column, bool rowStripe,
                                    const GridPointArray& list) {
    GridObject* pivot = grid[row][column];
    if (shape >= CRUSH_LINE4 && pivot->isTimePiece()) addTime(5);
    if (shape < CRUSH_LINE4 || shape > CRUSH_LINE5) return;
    int special = 0;
    const char* sound = "sfx/wrapped_candy_created1.mp3";
    if (shape == CRUSH_LINE4) {
        const int index = stripeColorIndex(code);
        if (index >= 0) special = 100 * index + (rowStripe ? KIND_ROW_STRIPE : KIND_COL_STRIPE);
        sound = "sfx/striped_candy_created1.mp3";
    } else if (shape == CRUSH_LINE5) {
        special = COLOR_BOMB;
        sound = "sfx/colour_bomb_created.mp3";
    } else {
        const int index = wrapColorIndex(code);
        if (index >= 0) special = 100 * index + KIND_WRAPPER;
    }
    tp::Sprite* gourd = nullptr;
    if (pivot->hasGourdImage()) {
        // Detached so the new special does not remove it; it is collected below.
        gourd = pivot->objectImage;
        pivot->objectImage = nullptr;
    }
    if (special != 0) objectCreate(special, row, column);
    playSound(sound);
    if (pivot->lockImage) {
        pivot->crushLock();
    } else if (pivot->hasJellyImage()) {
        pivot->crushJelly();
    }
    if (gourd) {
        gourd->setVisible(true);
        gourdFlyAction(gourd);
    }
    const tp::Vec2 target = pivot->tilePosition();
    for (const GridPoint* point : list.points()) {
        affectRound(point->row, point->column);
        GridObject* cell = grid[point->row][point->column];
        if (cell == pivot) {
            if (pivot->objectImage) {
                pivot->objectImage->runAction(
                    tp::Sequence::create(tp::ScaleTo::create(0.2f, 1.4f), tp::ScaleTo::create(0.1f, 1.0f)));
            }
            continue;
        }
        if (!cell->objectImage) continue;
        if (cell->lockImage) continue;  // the lock breaks when the cell is crushed; the piece stays
        tp::Sprite* picture = cell->objectImage;
        if (cell->isTimePiece()) addTime(5);
        if (cell->hasGourdImage()) {
            gourdFlyAction(picture);
        } else {
            picture->setVisible(true);
            picture->runAction(tp::Sequence::create(
                tp::Spawn::create(tp::MoveTo::create(0.4f, target), tp::FadeOut::create(0.4f)), tp::RemoveSelf::create()));
        }
        cell->objectImage = nullptr;
    }
}

void GridObjectArray::objectCrush(int row, int column) {
    if (!isInsidePlayingArea(row, column)) return;
    GridObject* cell = grid[row][column];
    if (cell->needFill) return;
    const bool pieceGone = cell->crush();
    addSpecialObject(GridPoint::creat(static_cast<uint8_t>(row), static_cast<uint8_t>(column)));
    if (pieceGone) affectRound(row, column);
}

void GridObjectArray::objectCrushWithoutSpecial(int row, int column, bool withScore) {
    if (!isInsideGrid(row, column)) return;
    GridObject* cell = grid[row][column];
    if (cell->needFill) return;
    if (withScore) {
        int points = 60;
        if (cell->lockImage) {
            points = 1060;
        } else {
            if (cell->hasJellyImage()) points += 1000;
            if (cell->hasGourdImage()) points += 1000;
            if (cell->isCountdownPiece()) points += 3000;
        }
        addScore(cell->color, points, cell->tilePosition());
    }
    cell->crush();
}

void GridObjectArray::objectCrushNoAffectRound(int row, int column, bool withScore) {
    if (!isInsideGrid(row, column)) return;
    GridObject* cell = grid[row][column];
    if (!(cell->gridType & GRID_GRID) || cell->needFill) return;
    // A special that fires here shows one label for itself and all it crushes.
    const bool special = cell->objectImage && cell->isSpecialObject();
    if (special) beginScoreFrame(cell->tilePosition());
    if (cell->creamImage || cell->chocolateImage) addScore(COLOR_BOMB, 20, cell->tilePosition());
    if (withScore && cell->canMove() && !cell->isIngredient()) {
        int points = 60;
        if (cell->hasJellyImage()) points += 1000;
        if (cell->hasGourdImage()) points += 1000;
        if (cell->isCountdownPiece()) points += 3000;
        addScore(COLOR_BOMB, points, cell->tilePosition());
    }
    if (special) {
        cell->moved = false;
        objectCrushWithoutSpecial(row, column, true);
        objectSpecialEffect(row, column);
        endScoreFrame();
    } else {
        cell->crush();
    }
}

void GridObjectArray::affectRound(int row, int column) {
    static const int kAround[5][2] = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& offset : kAround) {
        const int r = row + offset[0], c = column + offset[1];
        if (isInsidePlayingArea(r, c)) grid[r][c]->blockCrush();
    }
}

void GridObjectArray::addSpecialObject(GridPoint* point) {
    if (!point) return;
    if (isInsidePlayingArea(point->row, point->column) && !grid[point->row][point->column]->isSpecialObject()) return;
    for (const GridPoint* queued : specialObjects->points()) {
        if (queued->row == point->row && queued->column == point->column) return;
    }
    specialObjects->add(point);
}

void GridObjectArray::changeToSpecialAndAddScore(GridPoint* point) {
    if (!point || !isInsideGrid(point->row, point->column)) return;
    GridObject* cell = grid[point->row][point->column];
    objectChangeColor(point->row, point->column, cell->color + 1 + static_cast<int>(random_.next() % 2), false);
    addScore(cell->color, 3000, cell->tilePosition());
    if (hasHud()) {
        setLeftMove(static_cast<short>(getLeftMove() <= 1 ? 0 : getLeftMove() - 1));
        hudShowCounter(getLeftMove(), false);
    }
}

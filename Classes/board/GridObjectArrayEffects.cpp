// GridObjectArray: what a special piece does when it fires.
//
// Sections: the effect of each kind and the queue of specials waiting to fire;
// the line sweep of a stripe; the square blast of a wrapped piece; the colour
// clear of a colour bomb and the draw of its colour; recolouring a piece.
//
// A special fires once per chain: every sweep and blast skips cells whose
// needFill is set, and a cell is crushed (needFill set) before its own special
// fires. The one exception is the wrapped piece, whose first blast puts it back
// on the board to blast a second time after the refill.
#include <cmath>
#include <cstdlib>

#include "Classes/board/BoardSprites.h"
#include "Classes/board/GridObjectArray.h"
#include "Classes/web/KTHelper.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

namespace {

// Draws before a bomb gives up on luck and takes a colour that qualifies; only
// reached with a broken generator, since a qualifying colour exists by then.
constexpr int kMaxBombDraws = 1000;
// A colour bomb clears a colour only when it has this many pieces on the board.
constexpr int kBombColorMinimum = 3;
constexpr float kDegreesPerRadian = 57.29577951f;

bool isColoured(int code) { return code >= 1 && code <= kLastColoredCode; }

}  // namespace

// --- effects and the queue -------------------------------------------------------

void GridObjectArray::objectSpecialEffect(int row, int column) {
    if (!isInsidePlayingArea(row, column)) return;
    GridObject* cell = grid[row][column];
    const int code = cell->color;
    if (code == COLOR_BOMB) {
        // A bomb that still owed a colour clear pays it now: the clear is never owed twice.
        if (cell->pendingBomb == BOMB_COLOR) cell->pendingBomb = BOMB_NONE;
        crushOneColor(drawBombColor(), GridPoint::creat(static_cast<uint8_t>(row), static_cast<uint8_t>(column)));
        return;
    }
    if (!isColoured(code)) return;
    switch (code % 100) {
        case KIND_ROW_STRIPE:
            waveColumn = column;
            crushOneLine(static_cast<uint8_t>(row), true);
            playOneLineSfx(true, cell);
            playOneLineSound();
            break;
        case KIND_COL_STRIPE:
            lineRow = row;
            crushOneLine(static_cast<uint8_t>(column), false);
            playOneLineSfx(false, cell);
            playOneLineSound();
            break;
        case KIND_WRAPPER:
            // Hit again while it waits for its second blast: that blast goes now, so it never blasts three times.
            if (cell->pendingBomb == BOMB_WRAPPER || cell->pendingBomb == BOMB_DOUBLE) {
                crushSquare(row, column, cell->pendingBomb, true);
            } else {
                crushSquare(row, column, BOMB_WRAPPER, false);
            }
            break;
        default:
            break;
    }
}

void GridObjectArray::crushSpecialObject() {
    if (specialObjects->empty()) return;
    // Only what is queued now fires, front first; what the effects queue waits for the next call.
    std::size_t count = specialObjects->size();
    while (count-- > 0 && !specialObjects->empty()) {
        GridPoint* point = specialObjects->at(0);
        point->retain();
        specialObjects->removeAt(0);
        objectSpecialEffect(point->row, point->column);
        point->release();
    }
    combo = 1;
}

// --- a stripe's line ----------------------------------------------------------------

void GridObjectArray::crushOneLine(uint8_t index, bool isRow) {
    if (index >= kGridSize) return;
    // The start is kept here: effects fired along the way move waveColumn and lineRow to their own cells.
    const int start = isRow ? waveColumn : lineRow;
    // Crushes one cell of the sweep; false when it held licorice, which stops the sweep that way.
    auto sweep = [this, index, isRow, start](int along) {
        const int row = isRow ? index : along;
        const int column = isRow ? along : index;
        if (!isInsideGrid(row, column)) return true;
        GridObject* cell = grid[row][column];
        if (!(cell->gridType & GRID_GRID)) return true;
        const bool licorice = cell->objectImage && cell->color == COLOR_LICORICE;
        if (isRow) {
            // The mark delays the piece's shrink by its distance from the stripe, so the row goes off as a wave.
            const int tag = cell->getTag();
            cell->setTag(column + 1);
            objectCrushNoAffectRound(row, column, true);
            cell->setTag(tag);
            waveColumn = start;
        } else {
            objectCrushNoAffectRound(row, column, true);
            lineRow = start;
        }
        return !licorice;
    };
    const int first = isRow ? minCol : minRow;
    const int last = isRow ? maxCol : maxRow;
    // The whole line's points show as one label on the stripe's cell.
    const bool own = beginEffectScore(isRow ? tilePosition(index, start) : tilePosition(start, index));
    for (int along = start; along >= first; --along) {
        if (!sweep(along)) break;
    }
    for (int along = start + 1; along <= last; ++along) {
        if (!sweep(along)) break;
    }
    if (own) endScoreFrame();
}

// --- a wrapped piece's square -----------------------------------------------------------

void GridObjectArray::crushSquare(int row, int column, int type, bool fromPending) {
    if (!isInsideGrid(row, column)) return;
    const int radius = type == BOMB_WRAPPER ? 1 : type == BOMB_DOUBLE ? 2 : 0;
    if (type == BOMB_DOUBLE) crushDelay += 0.4f;
    // Counted in an int: a 5 x 5 of jelly under countdown pieces passes 65535.
    int points = (2 * radius + 1) * (120 * radius + 60);
    GridObject* centre = grid[row][column];
    const bool centreWasCrushed = centre->needFill;
    // Its points and those of what it sets off show as one label.
    tp::Vec2 label = centre->tilePosition();
    if (!fromPending && centreWasCrushed) label.y += kCellHeight;
    const bool own = beginEffectScore(label);

    // The centre is settled before the rest so that an effect the blast sets off
    // passes over it instead of firing the wrapped piece once more.
    if (fromPending) {
        if (centre->objectImage) centre->objectImage->stopAllActions();
        centre->needFill = false;
        objectCrushWithoutSpecial(row, column, false);
        centre->pendingBomb = BOMB_NONE;
    } else {
        centre->needFill = true;
    }
    if (type == BOMB_DOUBLE && swapFrom != kNoCell) {
        // The other wrapped piece of the swap goes with the blast instead of firing its own.
        objectCrushWithoutSpecial(swapFrom / kGridSize, swapFrom % kGridSize, false);
    }
    for (int r = row - radius; r <= row + radius; ++r) {
        for (int c = column - radius; c <= column + radius; ++c) {
            if (!isInsidePlayingArea(r, c)) continue;
            GridObject* cell = grid[r][c];
            if (cell->hasJellyImage()) points += 1000;
            if (cell->hasGourdImage()) points += 1000;
            if (cell->isCountdownPiece()) points += 3000;
            if (cell == centre) continue;
            if (cell->pendingBomb != BOMB_DOUBLE) objectCrushNoAffectRound(r, c, false);
        }
    }
    if (!fromPending) {
        // The first blast leaves the piece on the board, blinking, to blast again where it lands.
        centre->pendingBomb = type;
        centre->moved = true;
        centre->needFill = false;
        if (!centre->objectImage) {
            objectCreateImage(centre, false, false);
            centre->objectImage->setPosition(centre->tilePosition());
        }
        // A swapped piece drops its copy first, so that the match check going on
        // cannot stop the blink when it clears the swap's copies.
        centre->removeFakeImage();
        centre->objectImage->setVisible(true);
        centre->objectImage->runAction(tp::Blink::create(5.0f, 20));
        if (centre->lockImage) {
            centre->crushLock();
        } else {
            centre->crushJelly();
        }
    }
    addScore(COLOR_BOMB, points, label);
    if (own) endScoreFrame();
    if (type != BOMB_WRAPPER && type != BOMB_DOUBLE) return;
    tp::Sprite* blast = BoardSprites::fromFrame("3plus3_0.png");
    blast->setPosition(centre->tilePosition());
    gridLayer->addChild(blast, 7);
    std::vector<tp::FiniteTimeAction*> parts;
    if (tp::Animate* frames = KTHelper::getAnimate("3plus3_%d.png", 1, 10, 0.8f, false)) parts.push_back(frames);
    if (type == BOMB_DOUBLE) parts.push_back(tp::ScaleTo::create(0.8f, 1.7f));
    if (parts.empty()) parts.push_back(tp::DelayTime::create(0.8f));
    blast->runAction(tp::Sequence::create(tp::Spawn::create(parts), tp::RemoveSelf::create()));
    playSound("sfx/bomb_sound1.mp3");
}

// --- a colour bomb's clear ------------------------------------------------------------

void GridObjectArray::crushOneColor(int color, GridPoint* origin) {
    if (!origin || !isInsideGrid(origin->row, origin->column)) {
        TP_ASSERT(origin != nullptr);
        return;
    }
    // No colour left to clear (a board without pieces): the bomb simply goes.
    if (!isColoured(color)) return;
    // Taken before the first crush, so a stripe fired on the way takes no beam from a later piece.
    std::vector<std::pair<int, int>> targets;
    for (int row = minRow; row <= maxRow; ++row) {
        for (int column = minCol; column <= maxCol; ++column) {
            const GridObject* cell = grid[row][column];
            if ((cell->gridType & GRID_GRID) && cell->objectImage && isColoured(cell->color) &&
                std::abs(cell->color - color) <= 10) {
                targets.emplace_back(row, column);
            }
        }
    }
    const tp::Vec2 from = grid[origin->row][origin->column]->tilePosition();
    // Every piece the clear takes scores into one label on the bomb.
    const bool own = beginEffectScore(from);
    for (const auto& [row, column] : targets) {
        const tp::Vec2 to = grid[row][column]->tilePosition();
        tp::Sprite* beam = BoardSprites::fromFrame("same1.png");
        beam->setAnchorPoint(tp::Vec2(0.5f, 0));
        beam->setPosition(from);
        const float dx = to.x - from.x, dy = to.y - from.y;
        const float reach = beam->getContentSize().height - kCellHeight;
        if (reach > 0) beam->setScale(std::sqrt(dx * dx + dy * dy) / reach);
        // 0 degrees points up and angles turn clockwise; y grows upwards on screen.
        beam->setRotation(std::atan2(dx, dy) * kDegreesPerRadian);
        gridLayer->addChild(beam, 7);
        std::vector<tp::FiniteTimeAction*> steps;
        if (tp::Animate* frames = KTHelper::getAnimate("same%d.png", 1, 6, 0.3f, false)) {
            steps.push_back(frames);
        } else {
            steps.push_back(tp::DelayTime::create(0.3f));
        }
        steps.push_back(tp::RemoveSelf::create());
        beam->runAction(tp::Sequence::create(steps));
        objectCrushNoAffectRound(row, column, true);
    }
    if (own) endScoreFrame();
    playSound("sfx/colour_bomb1.mp3");
}

int GridObjectArray::getColorObjectCount(int color) const {
    int count = 0;
    for (int row = minRow; row <= maxRow; ++row) {
        for (int column = minCol; column <= maxCol; ++column) {
            const GridObject* cell = grid[row][column];
            if (cell->objectImage && isColoured(cell->color) && std::abs(cell->color - color) <= 10) ++count;
        }
    }
    return count;
}

int GridObjectArray::drawBombColor() {
    int best = COLOR_NONE, bestCount = 0;
    bool anyQualifies = false;
    for (int i = 0; i < canUsedColorCount; ++i) {
        const int count = getColorObjectCount(canUsedColor[i]);
        anyQualifies = anyQualifies || count >= kBombColorMinimum;
        if (count > bestCount) {
            best = canUsedColor[i];
            bestCount = count;
        }
    }
    // With no colour of three, drawing could never end: take the largest colour left.
    if (!anyQualifies) return best;
    for (int draw = 0; draw < kMaxBombDraws; ++draw) {
        const int color = randomColor();
        if (getColorObjectCount(color) >= kBombColorMinimum) return color;
    }
    return best;
}

// --- recolouring ----------------------------------------------------------------------------

void GridObjectArray::objectChangeColor(int row, int column, int code, bool timePiece) {
    GridObject* cell = cellAt(row, column);
    if (!cell || !cell->objectImage) return;
    cell->objectImage->removeFromParent();
    cell->objectImage = nullptr;
    cell->color = code;
    cell->needFill = false;
    cell->moved = true;
    objectCreateImage(cell, timePiece, false);
    cell->objectImage->setPosition(cell->tilePosition());
}

void GridObjectArray::changeHorColor(GridObject* cell) {
    if (!cell || !cell->objectImage) return;
    const bool timePiece = cell->isTimePiece();
    const bool countdown = cell->isCountdownPiece();
    cell->color += 1 + static_cast<int>(random_.next() % 2);
    cell->needFill = false;
    cell->moved = true;
    cell->objectImage->removeFromParent();
    cell->objectImage = nullptr;
    objectCreateImage(cell, timePiece, countdown);
    cell->objectImage->setPosition(cell->tilePosition());
}

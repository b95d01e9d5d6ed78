// GridObjectArray: two specials swapped together, and a colour bomb swapped
// with any piece.
//
// Sections: recognising a combination; the stripe and wrapped pairs; the
// colour-bomb pairs; firing the stripes a colour bomb and a stripe made.
//
// The colour bomb and a stripe, in seconds after the match check:
//   0     the bomb becomes a stripe; the partner's colour is collected; busy
//   0.4   every plain piece of that colour turns into a random stripe
//   0.8   all of them fire, last collected first
//   1.0   the refill starts
#include <algorithm>

#include "Classes/board/BoardSprites.h"
#include "Classes/board/GridObjectArray.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

namespace {

bool isColoured(int code) { return code >= 1 && code <= kLastColoredCode; }
bool isStripe(int code) {
    return isColoured(code) && (code % 100 == KIND_ROW_STRIPE || code % 100 == KIND_COL_STRIPE);
}
bool isWrapped(int code) { return isColoured(code) && code % 100 == KIND_WRAPPER; }
bool takesPartInCombination(int code) { return code == COLOR_BOMB || isStripe(code) || isWrapped(code); }

GridPoint* pointOf(signed char index) {
    return GridPoint::creat(static_cast<uint8_t>(index / kGridSize), static_cast<uint8_t>(index % kGridSize));
}

// A band of three rows and three columns flaring from the target and thinning out.
void runCrossBands(tp::Layer* layer, tp::Vec2 at) {
    for (float rotation : {90.0f, 0.0f}) {
        tp::Sprite* band = BoardSprites::fromFrame("3line.png");
        band->setPosition(at);
        band->setRotation(rotation);
        layer->addChild(band, 7);
        band->runAction(tp::Sequence::create(
            tp::ScaleTo::create(0.3f, 2.0f, 1.0f),
            tp::Spawn::create(tp::ScaleTo::create(0.2f, 2.0f, 0.5f), tp::FadeOut::create(0.2f)),
            tp::RemoveSelf::create()));
    }
}

}  // namespace

// --- recognising a combination -------------------------------------------------------

bool GridObjectArray::hasCombin() {
    if (swapFrom == kNoCell || swapTo == kNoCell) return false;
    const GridObject* from = grid[swapFrom / kGridSize][swapFrom % kGridSize];
    const GridObject* to = grid[swapTo / kGridSize][swapTo % kGridSize];
    if (!from->objectImage || !to->objectImage) return false;
    // Bombs with bombs, stripes or wrapped pieces, and every pair of stripes and
    // wrapped pieces; a bomb with a plain piece is handled by objectCombinCheck alone.
    if (!takesPartInCombination(from->color) || !takesPartInCombination(to->color)) return false;
    isCombin = true;
    crushRunning = true;
    return true;
}

// --- the stripe and wrapped pairs ------------------------------------------------------

bool GridObjectArray::objectCombinCheck() {
    isCombin = false;
    if (swapFrom == kNoCell || swapTo == kNoCell) return false;
    GridObject* from = grid[swapFrom / kGridSize][swapFrom % kGridSize];
    GridObject* target = grid[swapTo / kGridSize][swapTo % kGridSize];
    if (!from->objectImage || !target->objectImage) return false;
    if (from->color == COLOR_BOMB || target->color == COLOR_BOMB) {
        if (from->color != COLOR_BOMB) std::swap(swapFrom, swapTo);
        return colorCombinCheck(COLOR_BOMB, grid[swapTo / kGridSize][swapTo % kGridSize]->color);
    }
    const int row = swapTo / kGridSize, column = swapTo % kGridSize;
    const int fromRow = swapFrom / kGridSize, fromColumn = swapFrom % kGridSize;
    const bool stripeFrom = isStripe(from->color), stripeTo = isStripe(target->color);
    const bool wrappedFrom = isWrapped(from->color), wrappedTo = isWrapped(target->color);
    if (stripeFrom && stripeTo) {
        // The cross's two lines show one label on the swap's target.
        beginScoreFrame(target->tilePosition());
        objectCrushWithoutSpecial(fromRow, fromColumn, true);
        objectCrushWithoutSpecial(row, column, true);
        lineRow = row;
        crushOneLine(static_cast<uint8_t>(column), false);
        playOneLineSfx(false, target);
        waveColumn = column;
        crushOneLine(static_cast<uint8_t>(row), true);
        endScoreFrame();
        playOneLineSfx(true, target);
        playOneLineSound();
        return true;
    }
    if ((stripeFrom && wrappedTo) || (wrappedFrom && stripeTo)) {
        // Six lines side by side: one label with their total on the target.
        beginScoreFrame(target->tilePosition());
        objectCrushWithoutSpecial(fromRow, fromColumn, true);
        objectCrushWithoutSpecial(row, column, true);
        // Each sweep starts again from the target: effects fired by one sweep move the starts.
        for (int c = std::max(0, column - 1); c <= std::min(kGridSize - 1, column + 1); ++c) {
            lineRow = row;
            crushOneLine(static_cast<uint8_t>(c), false);
        }
        for (int r = std::max(0, row - 1); r <= std::min(kGridSize - 1, row + 1); ++r) {
            waveColumn = column;
            crushOneLine(static_cast<uint8_t>(r), true);
        }
        endScoreFrame();
        waveColumn = column;
        runCrossBands(gridLayer, target->tilePosition());
        playSound("sfx/swoosh_ut.mp3");
        return true;
    }
    if (wrappedFrom && wrappedTo) {
        crushSquare(row, column, BOMB_DOUBLE, false);
        return true;
    }
    return false;
}

// --- the colour-bomb pairs --------------------------------------------------------------

bool GridObjectArray::colorCombinCheck(int bomb, int other) {
    TP_ASSERT(bomb == COLOR_BOMB);
    if (bomb != COLOR_BOMB) return false;
    if (swapFrom == kNoCell || swapTo == kNoCell) return false;
    changedPending = false;
    GridObject* bombCell = grid[swapFrom / kGridSize][swapFrom % kGridSize];
    GridObject* partner = grid[swapTo / kGridSize][swapTo % kGridSize];
    bombCell->moved = false;
    partner->moved = false;
    const int bombRow = swapFrom / kGridSize, bombColumn = swapFrom % kGridSize;
    const int row = swapTo / kGridSize, column = swapTo % kGridSize;

    if (other == COLOR_BOMB) {
        // The whole board's points show as one label where the two bombs met.
        beginScoreFrame(partner->tilePosition());
        objectCrushWithoutSpecial(bombRow, bombColumn, true);
        objectCrushWithoutSpecial(row, column, true);
        for (int r = 0; r < kGridSize; ++r) {
            for (int c = 0; c < kGridSize; ++c) {
                const GridObject* cell = grid[r][c];
                if ((cell->gridType & GRID_GRID) && cell->objectImage) objectCrushNoAffectRound(r, c, true);
            }
        }
        endScoreFrame();
        playSound("sfx/super_colour_bomb1.mp3");
        return true;
    }
    if (!isColoured(other)) return false;
    switch (other % 100) {
        case KIND_NORMAL:
        case KIND_GOURD:
            objectCrushWithoutSpecial(bombRow, bombColumn, true);
            crushOneColor(other, pointOf(swapFrom));
            return true;
        case KIND_WRAPPER:
            // The wrapped piece becomes a bomb that clears one more colour after the refill.
            objectChangeColor(row, column, COLOR_BOMB, false);
            partner->pendingBomb = BOMB_COLOR;
            objectCrushWithoutSpecial(bombRow, bombColumn, true);
            crushOneColor(other - KIND_WRAPPER + KIND_NORMAL, pointOf(swapFrom));
            return true;
        case KIND_ROW_STRIPE:
        case KIND_COL_STRIPE:
            break;
        default:
            return false;
    }

    if (!changedObjects) changedObjects = new GridPointArray;
    changedObjects->clear();
    const int flip = static_cast<int>(random_.next() % 2);
    objectChangeColor(bombRow, bombColumn, other % 100 == KIND_ROW_STRIPE ? other + flip : other - flip, false);
    for (signed char index : {swapFrom, swapTo}) {
        GridObject* cell = grid[index / kGridSize][index % kGridSize];
        changedObjects->add(pointOf(index));
        cell->moved = false;
        cell->removeFakeImage();
    }
    const int colourIndex = other / 100;
    std::vector<signed char> turning;
    for (int r = minRow; r <= maxRow; ++r) {
        for (int c = minCol; c <= maxCol; ++c) {
            const GridObject* cell = grid[r][c];
            const signed char index = cellIndex(r, c);
            if (index == swapFrom || index == swapTo) continue;
            if (!(cell->gridType & GRID_GRID) || !cell->objectImage || cell->needFill || cell->hasGourdImage()) continue;
            if (!isColoured(cell->color) || cell->color / 100 != colourIndex) continue;
            changedObjects->add(r, c);
            if (!cell->isSpecialObject()) turning.push_back(index);
        }
    }
    scheduleOnce(
        [this, turning](float) {
            for (signed char index : turning) {
                GridObject* cell = grid[index / kGridSize][index % kGridSize];
                // Something may have taken the piece meanwhile (the level ended, an item).
                if (cell->objectImage && !cell->isSpecialObject()) changeHorColor(cell);
            }
        },
        kChangeTurnDelay, "changeHorColor");
    crushRunning = true;
    changedPending = true;
    scheduleOnce([this](float) { startCrushChangedObj(); }, kChangeFireDelay, "startCrushChangedObj");
    return true;
}

// --- firing what a colour bomb and a stripe made ------------------------------------------

void GridObjectArray::startCrushChangedObj() {
    if (changedObjects) {
        for (std::size_t k = changedObjects->size(); k-- > 0;) {
            const GridPoint* point = changedObjects->at(k);
            // Crushed as a blast crushes it, so its own sweep passes over it and it fires once.
            if (!grid[point->row][point->column]->needFill) objectCrushNoAffectRound(point->row, point->column, true);
        }
    }
    crushSpecialObject();
    crushRunning = true;
    changedPending = false;
    scheduleOnce([this](float) { objectFill(); }, 0.2f, "crushFill");
    delete changedObjects;
    changedObjects = nullptr;
}

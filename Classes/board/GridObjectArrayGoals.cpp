// GridObjectArray: level goals: ingredients, gourds and the end of a level.
#include <algorithm>

#include "Classes/board/GridObjectArray.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

// --- ingredients and gourds ----------------------------------------------------------

void GridObjectArray::oneIngredientReached(int row, int column) {
    if (!hasHud()) return;
    GridObject* cell = grid[row][column];
    cell->crush();
    if (tp::Sprite* picture = cell->objectImage) {
        picture->runAction(tp::Sequence::create(
            tp::Spawn::create(tp::MoveBy::create(0.2f, tp::Vec2(0, -40)), tp::ScaleTo::create(0.2f, 0)),
            tp::RemoveSelf::create()));
        cell->objectImage = nullptr;
    }
    addScore(COLOR_BOMB, 10000, cell->tilePosition());
    for (IngredientKind& kind : ingredientKinds) {
        if (kind.code == cell->color) ++kind.arrived;
    }
    playSound("sfx/nut_out1.mp3");
}

bool GridObjectArray::canAddIngredient() const {
    int onBoard = 0;
    for (int row = minRow; row <= maxRow; ++row) {
        for (int column = minCol; column <= maxCol; ++column) {
            const GridObject* cell = grid[row][column];
            if (cell->objectImage && !cell->needFill && (cell->color == COLOR_PEACH || cell->color == COLOR_XIANDAN))
                ++onBoard;
        }
    }
    return onBoard < numIngredientsOnScreen;
}

int GridObjectArray::getCanAppearIngredientCount() const {
    int missing = 0;
    for (const IngredientKind& kind : ingredientKinds) missing += kind.needed - kind.created;
    return static_cast<uint8_t>(missing);
}

int GridObjectArray::getCanUsedIngredientColor() {
    if (getCanAppearIngredientCount() == 0) return COLOR_PEACH;
    for (;;) {
        for (IngredientKind& kind : ingredientKinds) {
            if (kind.created < kind.needed && random_.next() % 10 <= 2) {
                ++kind.created;
                return kind.code;
            }
        }
    }
}

void GridObjectArray::gourdFlyAction(tp::Sprite* picture) {
    if (picture && hasHud()) {
        // The flight to the HUD's counter comes with the HUD; the gourd is counted at once.
        picture->removeFromParent();
        ++gourdCount;
    }
    gourdOnBoard = std::max(0, gourdOnBoard - 1);
}


// --- level end ------------------------------------------------------------------------------

// The finale (specials fired, leftover moves, the result dialog) comes with the
// result dialogs; until then the board stays locked where the level ended.
void GridObjectArray::levelFinishAct() { tp::log("GridObjectArray: level over with score %d", score); }

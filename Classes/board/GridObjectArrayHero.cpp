// GridObjectArray: what the items and the tutorials ask of the board: whether
// an item may act now, and where the first colour bomb stands.
#include "Classes/board/GridObjectArray.h"
#include "engine/scene/Sprite.h"

bool GridObjectArray::canUseHeroAction() const {
    return playStarted && !actionRunning && !crushRunning && isTouchEnabled() && !levelFinished;
}

void GridObjectArray::startItemCascade() {
    crushRunning = true;
    stopHint();
}

tp::Sprite* GridObjectArray::getBombGrid() const {
    // From the bottom row up: the tutorial points at the bomb nearest the player.
    for (int row = kGridSize - 1; row >= 0; --row) {
        for (int column = 0; column < kGridSize; ++column) {
            const GridObject* cell = grid[row][column];
            if (cell && cell->objectImage && cell->color == COLOR_BOMB) return cell->gridImage;
        }
    }
    return nullptr;
}

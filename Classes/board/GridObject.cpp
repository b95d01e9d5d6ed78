// GridObject: making a cell, its colour word and the tests on its picture.
#include "Classes/board/GridObject.h"

#include "Classes/board/GridObjectArray.h"
#include "Classes/board/KTWayPoints.h"
#include "engine/scene/Sprite.h"

GridObject* GridObject::create() {
    auto* cell = new GridObject;
    return tp::createWith(cell, cell->init());
}

const char* GridObject::colorStringOf(int code) {
    static const char* const kWords[kColorCount] = {"purple", "green", "orange", "blue", "red", "yellow"};
    // Only a plain piece with a word passes: 301 has kind 1 and index 3, so it gives "blue"; 302
    // is a stripe and gives null; 601 has kind 1 but index 6, past the end of the table, and gives
    // null too.
    if (code < 1 || code > kLastColoredCode || code % 100 != KIND_NORMAL || code / 100 >= kColorCount) return nullptr;
    return kWords[code / 100];
}

const char* GridObject::getColorString() const { return colorStringOf(color); }

bool GridObject::isSpecialObject() const {
    // The bomb is tested by its whole code, because 999 lies above the coloured range and the next
    // test would reject it.
    if (color == COLOR_BOMB) return true;
    if (color < 1 || color > kLastColoredCode) return false;
    const int kind = color % 100;
    return kind == KIND_ROW_STRIPE || kind == KIND_COL_STRIPE || kind == KIND_WRAPPER;
}

GridObject::~GridObject() {
    clearSpawnQueue();
    if (fakeImage) fakeImage->release();
}

bool GridObject::isTimePiece() const {
    return objectImage && objectImage->getTag() == GridObjectArray::kTimePieceTag;
}

bool GridObject::isCountdownPiece() const {
    return objectImage && objectImage->getTag() == GridObjectArray::kCountdownPieceTag;
}

tp::Vec2 GridObject::tilePosition() const { return gridImage ? gridImage->getPosition() : tp::Vec2(); }

void GridObject::clearSpawnQueue() {
    if (!spawnQueue) return;
    for (KTWayPoints* path : *spawnQueue) path->release();
    delete spawnQueue;
    spawnQueue = nullptr;
}

// Clears what the last refill pass left on a playing cell; its old paths are released here, so
// none are carried into the new queue.
void GridObject::initMove() {
    if (!(gridType & GRID_GRID)) return;
    arriveTime = 0;
    clearSpawnQueue();
    fillReserved = false;
}

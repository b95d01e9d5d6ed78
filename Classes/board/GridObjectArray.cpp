// GridObjectArray: construction and destruction, accessors, the screen layout
// of cells and the queries on single cells.
#include "Classes/board/GridObjectArray.h"

#include "Classes/board/KTAStar.h"
#include "Classes/data/PlayData.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"

bool isPlayingJellySfx = false;

namespace {
// The order of colorBatch and gourdBatch.
const char* const kPieceSheets[kColorCount] = {"blue", "green", "orange", "purple", "red", "yellow"};
}  // namespace

GridObjectArray* GridObjectArray::create() { return createWithPlayData(PlayData::data()); }

GridObjectArray* GridObjectArray::createWithPlayData(PlayData* data) {
    auto* board = new GridObjectArray;
    return tp::createWith(board, board->initWithPlayData(data));
}

bool GridObjectArray::initWithPlayData(PlayData* data) {
    if (!tp::Layer::init()) return false;
    gridLayer = tp::Layer::create();
    addChild(gridLayer, 0);
    latticeBatch = tp::SpriteBatchNode::create(kLatticePicture, 81);
    uiBatch = tp::SpriteBatchNode::create("textures/ui.png");
    // The batch index follows kPieceSheets, not the colour index of a piece code: blue is batch 0,
    // but code 301 has colour index 3.
    for (int i = 0; i < kColorCount; ++i) {
        colorBatch[i] = tp::SpriteBatchNode::create(std::string("textures/") + kPieceSheets[i] + ".png");
    }
    for (int i = 0; i < kColorCount; ++i) {
        gourdBatch[i] = tp::SpriteBatchNode::create(std::string("textures/") + kPieceSheets[i] + "_gourd.png");
    }
    gameBatch = tp::SpriteBatchNode::create("textures/game.png");
    // A sheet that fails to load leaves its batch null (logged by the cache); the board goes on without it.
    if (latticeBatch) gridLayer->addChild(latticeBatch, 0);
    if (uiBatch) gridLayer->addChild(uiBatch, 3);
    for (tp::SpriteBatchNode* batch : colorBatch) {
        if (batch) gridLayer->addChild(batch, 5);
    }
    for (tp::SpriteBatchNode* batch : gourdBatch) {
        if (batch) gridLayer->addChild(batch, 5);
    }
    if (gameBatch) gridLayer->addChild(gameBatch, 2);
    aStar = new KTAStar;  // owned: the one reference is dropped in the destructor
    for (auto& row : grid) {
        for (GridObject*& cell : row) {
            // The cells are not added as children here, so this reference is what keeps them alive
            // until the destructor drops it.
            cell = GridObject::create();
            cell->retain();
        }
    }
    specialObjects = new GridPointArray;
    playData = data;
    // The clear of the jelly-sound throttle is a timer of the board before; it went with that board.
    isPlayingJellySfx = false;
    return true;
}

GridObjectArray::~GridObjectArray() {
    for (auto& row : grid) {
        for (GridObject*& cell : row) {
            // Cells, path finder and lists are still null when init stopped early, hence the null
            // tests. The play data and the HUD are not owned and are left alone.
            if (cell) cell->release();
            cell = nullptr;
        }
    }
    if (aStar) aStar->release();
    aStar = nullptr;
    delete specialObjects;
    specialObjects = nullptr;
    delete changedObjects;
    changedObjects = nullptr;
}

void GridObjectArray::setItemChosen(int index, bool chosen) {
    TP_ASSERT(index >= 0 && index < 3);
    if (index >= 0 && index < 3) itemChosen_[index] = chosen;
}

bool GridObjectArray::isItemChosen(int index) const { return index >= 0 && index < 3 && itemChosen_[index]; }

// Asks the shared record, not the one this board was created with, since a static method has no
// board to read.
int GridObjectArray::getTangShengStep() { return PlayData::data()->hasEquipedTangsheng() ? 3 : 0; }


// --- layout --------------------------------------------------------------------

tp::Vec2 GridObjectArray::getCellPosition(int row, int column) const {
    // Counts from the top left corner of the playing area to the middle of the tile. With
    // gridStartX 100, minCol 1, gridStartY 800 and minRow 0, cell (2, 3) lies at x = 100 + 140 +
    // 35 = 275 and y = 800 - 152 - 38 = 610.
    return tp::Vec2(static_cast<float>(gridStartX + (column - minCol) * kCellWidth + kCellWidth / 2),
                    static_cast<float>(gridStartY + (minRow - row) * kCellHeight - kCellHeight / 2));
}

signed char GridObjectArray::getObjectIndexFromPoint(tp::Vec2 point) const {
    // The inverse of getCellPosition, measured from where row 0 and column 0 would start. With the
    // same numbers, point (275, 610) gives dy = 190 and dx = 245, so row 2 and column 3.
    const int dy = gridStartY + minRow * kCellHeight - static_cast<int>(point.y);
    const int dx = minCol * kCellWidth + static_cast<int>(point.x) - gridStartX;
    // The signs are tested before dividing because integer division rounds towards zero: a dy of
    // -30 would otherwise count as row 0.
    if (dy < 0 || dx < 0 || dx / kCellWidth > 8 || dy / kCellHeight > 8) return kNoCell;
    const int row = dy / kCellHeight;
    const int column = dx / kCellWidth;
    const GridObject* cell = grid[row][column];
    if (cell->gridImage && (cell->objectImage || cell->hasBlockThings())) return cellIndex(row, column);
    return kNoCell;
}

float GridObjectArray::getColPositionX(int column) const {
    if (column < 0 || column >= kGridSize) return 0;
    for (int row = 0; row < kGridSize; ++row) {
        if (grid[row][column]->gridImage) return grid[row][column]->gridImage->getPositionX();
    }
    return 0;
}

// Rows are scanned from the top, so the first tile found is the highest on screen; a board without
// tiles gives 0.
float GridObjectArray::getMaxRowPositionY() const {
    for (int row = 0; row < kGridSize; ++row) {
        for (int column = 0; column < kGridSize; ++column) {
            if (grid[row][column]->gridImage) return grid[row][column]->gridImage->getPositionY();
        }
    }
    return 0;
}

// --- cell queries ------------------------------------------------------------------

bool GridObjectArray::canMoveAt(signed char row, signed char column) const {
    if (!isInsideGrid(row, column)) return false;
    return grid[row][column]->canMove();
}

// Searches upwards through the three cells above, and theirs in turn, until a free piece or an
// open create point is found. Each step goes one row up, so it ends at the top edge at the latest.
// A hole, lock, cream or chocolate closes the way through its cell; pass-throughs are not
// followed.
bool GridObjectArray::canDropDownAt(int row, int column) const {
    if (!isInsideGrid(row, column)) return false;
    const GridObject* cell = grid[row][column];
    if (!cell->canDropDown()) return false;
    if (cell->objectImage) return true;
    for (int c = column - 1; c <= column + 1; ++c) {
        if (canDropDownAt(row - 1, c)) return true;
        // An empty create point has no piece to find, so it is asked separately; it counts as a
        // source because it can make one.
        const GridObject* above = cellAt(row - 1, c);
        if (above && above->canCreateDropDownObject()) return true;
    }
    return false;
}

// --- colours in play -----------------------------------------------------------------

void GridObjectArray::setCanUsedColor(int n) {
    TP_ASSERT(n <= kMaxUsedColors);
    // The clamp keeps the loop below inside canUsedColor, which has kMaxUsedColors places. A count
    // of 3 fills in the codes 1, 101 and 201.
    if (n > kMaxUsedColors) n = kMaxUsedColors;
    if (n < 0) n = 0;
    canUsedColorCount = n;
    for (int i = 0; i < n; ++i) canUsedColor[i] = 100 * i + 1;
}

int GridObjectArray::randomColor() {
    // A board built without colours still draws a real piece rather than dividing by zero.
    if (canUsedColorCount < 1) return COLOR_PURPLE;
    // Takes one number from the level's generator per call, so adding or dropping a call shifts
    // the draws that follow for the same seed. With 4 colours a drawn 10 picks index 2, code 201.
    return canUsedColor[random_.next() % canUsedColorCount];
}

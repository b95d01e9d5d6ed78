// GridObjectArray: touches, the swap of two pieces, the swing-back of a
// refused swap and the timer that keeps the board busy while a swap animates.
//
// A swap as a frame table (0.2 s = 12 frames at 60 fps):
//   t = 0     the data exchange; both copies start to cross; busy (actionRunning)
//   t = 0.2   the match check runs; busy clears; a fruitless swap starts back
//   t = 0.4   a swung-back or refused swap is over; the board takes touches again
#include "Classes/board/GridObjectArray.h"

#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/scene/Sprite.h"

namespace {
// A drag shorter than this picks no neighbour.
constexpr float kDragThreshold = 20;
}  // namespace

void GridObjectArray::onTouchesBegan(const std::vector<tp::Touch*>& touches) {
    if (!touches.empty()) touchBegan(touches.front()->getLocation());
}

void GridObjectArray::onTouchesMoved(const std::vector<tp::Touch*>& touches) {
    if (!touches.empty()) touchMoved(touches.front()->getLocation());
}

// Nothing is left to do on release: touchMoved starts the swap as soon as the drag is long enough.
void GridObjectArray::onTouchesEnded(const std::vector<tp::Touch*>&) {}

void GridObjectArray::touchBegan(tp::Vec2 location) {
    stopHint();
    if (actionRunning) {
        if (tp::Node* banner = getChildByTag(kGoalBannerTag)) {
            // A tap skips the opening banner.
            banner->stopAllActions();
            // Both timers must go with the banner, or the swoop-out sound would still play and
            // gameStart would run a second time.
            unschedule("hengfuOut");
            unschedule("gameStart");
            actionRunning = false;
            removeChildByTag(kGoalBannerTag);
            gameStart();
            return;
        }
    }
    // Before play starts the board is not yet on screen: a touch there would play blind.
    if (!playStarted || crushRunning || actionRunning) return;
    swapFrom = kNoCell;
    swapTo = kNoCell;
    touchBegin = location;
    swapFrom = getObjectIndexFromPoint(location);
    // Splits the cell number: 31 gives row 3, column 4.
    const signed char row = static_cast<signed char>(swapFrom / 9);
    const signed char column = static_cast<signed char>(swapFrom % 9);
    if (canMoveAt(row, column) && !reducedMotion()) grid[row][column]->pickedUp();
}

// The distance is measured from where the touch began, not from the last move. Once a swap starts,
// startAction makes the board busy, so the remaining moves of the drag are dropped meanwhile.
void GridObjectArray::touchMoved(tp::Vec2 location) {
    if (!playStarted || crushRunning || actionRunning) return;
    const float dx = location.x - touchBegin.x;
    const float dy = location.y - touchBegin.y;
    int direction = 0;
    // Sideways is tested first, so a drag of (25, 30) goes right although it is longer upwards.
    if (dx >= kDragThreshold) {
        direction = DIRECTION_RIGHT;
    } else if (dx <= -kDragThreshold) {
        // Screen y grows upwards while rows count downwards: a negative dy means down, which
        // changePosition turns into row + 1.
        direction = DIRECTION_LEFT;
    } else if (dy <= -kDragThreshold) {
        direction = DIRECTION_DOWN;
    } else if (dy >= kDragThreshold) {
        direction = DIRECTION_UP;
    } else {
        return;
    }
    changePosition(swapFrom / 9, swapFrom % 9, direction);
}

// Starts a player's swap. True means the data was exchanged and the match check is scheduled;
// false means nothing was exchanged, though a refused pair of one colour still animates and keeps
// the board busy.
bool GridObjectArray::changePosition(int row, int column, int direction) {
    int toRow = row, toColumn = column;
    switch (direction) {
        case DIRECTION_UP:
            if (row <= minRow) return false;
            --toRow;
            break;
        case DIRECTION_DOWN:
            if (row == 8) return false;
            ++toRow;
            break;
        case DIRECTION_LEFT:
            if (column <= minCol) return false;
            --toColumn;
            break;
        case DIRECTION_RIGHT:
            if (column == 8) return false;
            ++toColumn;
            break;
        default:
            return false;
    }
    if (!canMoveAt(static_cast<signed char>(row), static_cast<signed char>(column)) ||
        !canMoveAt(static_cast<signed char>(toRow), static_cast<signed char>(toColumn))) {
        return false;
    }
    stopHint();
    playSound("sfx/switch_sound1.mp3");
    GridObject* from = grid[row][column];
    GridObject* to = grid[toRow][toColumn];
    // The copies do the crossing. Each heads for the other cell's tile, and the targets are read
    // from the cells, which stay put while their contents change.
    from->createFakeImage(6);
    from->fakeImage->runAction(tp::MoveTo::create(0.2f, to->tilePosition()));
    to->createFakeImage(5);
    to->fakeImage->runAction(tp::MoveTo::create(0.2f, from->tilePosition()));
    // The touch recorded the first cell already; callers without a touch (tests, tools) get it here.
    swapFrom = cellIndex(row, column);
    swapTo = cellIndex(toRow, toColumn);
    // A same-colour swap is refused if at least one piece is plain; two special pieces of one
    // colour pass on to the exchange.
    const bool plainInvolved = from->color % 100 <= KIND_NORMAL || to->color % 100 <= KIND_NORMAL;
    if (isSameColor(row, column, toRow, toColumn) && plainInvolved) {
        scheduleOnce([this](float) { reorderImageOrder(); }, 0.2f, "reorderImageOrder");
        // Covers both halves: 0.2 s to cross and 0.2 s for reorderImageOrder to bring the copies
        // back.
        startAction(0.4f);
        return false;
    }
    // This swaps the copies too, so each now belongs to the cell it is moving to.
    changeObject(row, column, toRow, toColumn);
    from->moved = true;
    to->moved = true;
    scheduleOnce([this](float) { checkCrush(); }, 0.2f, "checkCrush");
    startAction(0.2f);
    return true;
}

// Exchanges two cells without scheduling a match check. It moves the pictures themselves and
// clears both moved flags, unlike the player's swap, which sets them.
void GridObjectArray::changePosition(int row1, int column1, int row2, int column2) {
    GridObject* first = grid[row1][column1];
    GridObject* second = grid[row2][column2];
    if (first->objectImage) first->objectImage->runAction(tp::MoveTo::create(0.2f, second->tilePosition()));
    if (second->objectImage) second->objectImage->runAction(tp::MoveTo::create(0.2f, first->tilePosition()));
    startAction(0.2f);
    changeObject(row1, column1, row2, column2);
    first->moved = false;
    second->moved = false;
}

// Only the picture, its copy and the colour change places; moved, needFill and pendingBomb stay
// with the cell. Both cells must hold a piece.
void GridObjectArray::changeObject(int row1, int column1, int row2, int column2) {
    GridObject* first = grid[row1][column1];
    GridObject* second = grid[row2][column2];
    TP_ASSERT(first->objectImage != nullptr);
    TP_ASSERT(second->objectImage != nullptr);
    std::swap(first->objectImage, second->objectImage);
    std::swap(first->fakeImage, second->fakeImage);
    std::swap(first->color, second->color);
}

// Hands a piece over in the data only; its picture stays where it is on screen. The target must be
// empty, since its picture pointer is overwritten, and must differ from the source, or the piece
// would be lost when the source is cleared.
void GridObjectArray::objectMoveWithoutAction(int row1, int column1, int row2, int column2) {
    GridObject* source = grid[row1][column1];
    GridObject* target = grid[row2][column2];
    // The source keeps its old colour value, so needFill and the null picture are what mark it as
    // empty.
    source->needFill = true;
    source->moved = false;
    target->objectImage = source->objectImage;
    target->color = source->color;
    target->needFill = false;
    target->moved = true;
    target->pendingBomb = source->pendingBomb;
    source->pendingBomb = BOMB_NONE;
    source->objectImage = nullptr;
}

void GridObjectArray::reorderImageOrder() {
    auto sendBack = [this](signed char index, int zOrder) {
        // swapFrom and swapTo may hold no cell, as after stopPlay, so the index is checked before
        // it reaches the grid.
        if (index < 0 || index >= kGridSize * kGridSize) return;
        GridObject* cell = grid[index / 9][index % 9];
        if (!cell->fakeImage) return;
        gridLayer->reorderChild(cell->fakeImage, zOrder);
        // Each copy returns to the tile of the cell that owns it now, and is removed only when it
        // arrives.
        cell->fakeImage->runAction(tp::Sequence::create(tp::MoveTo::create(0.2f, cell->tilePosition()),
                                                        tp::CallFunc::create([cell] { cell->removeFakeImage(); })));
    };
    // The depths are the reverse of the 6 and 5 given to createFakeImage when the swap began.
    sendBack(swapFrom, 5);
    sendBack(swapTo, 6);
    playSound("sfx/negative_switch_sound1.mp3");
}

// Tells whether a plain coloured piece is still more than 3 units above or below its tile.
// Sideways movement and special pieces are not considered.
bool GridObjectArray::hasGridImageActioning() const {
    for (int row = maxRow; row >= minRow; --row) {
        for (int column = minCol; column <= maxCol; ++column) {
            const GridObject* cell = grid[row][column];
            if (!cell->objectImage || !cell->gridImage || cell->color > kLastColoredCode ||
                cell->color % 100 != KIND_NORMAL) {
                continue;
            }
            if (std::fabs(cell->objectImage->getPositionY() - cell->gridImage->getPositionY()) > 3) {
                tp::log("%d, %d", row, column);
                return true;
            }
        }
    }
    return false;
}

void GridObjectArray::startAction(float seconds) {
    actionRunning = true;
    // A new call replaces the running timer instead of adding to it: 0.4 s followed 0.1 s later by
    // 0.2 s ends at 0.3 s.
    unschedule("stopAction");
    scheduleOnce([this](float) { stopAction(); }, seconds, "stopAction");
}

void GridObjectArray::stopAction() {
    // Cancels the timer when called directly, so that it cannot end a later busy period early.
    unschedule("stopAction");
    actionRunning = false;
}

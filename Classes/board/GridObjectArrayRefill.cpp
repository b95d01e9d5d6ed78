// GridObjectArray: one refill pass (objectFill) and the moves it makes.
//
// A pass decides every move at once on the data and starts every animation;
// the next pass runs when the longest animation ends, and a pass that moves
// nothing hands over to the match check. Its steps: reset, scripted columns of
// a few levels, straight falls, slides along searched paths, new pieces queued
// at create points, the ingredient choice, launching, marking, landing sound.
#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstdlib>

#include "Classes/board/GridObjectArray.h"
#include "Classes/board/KTAStar.h"
#include "Classes/board/KTDropAppear.h"
#include "Classes/board/KTDropMoveTo.h"
#include "Classes/board/KTDropTime.h"
#include "Classes/board/KTWayPoints.h"
#include "Classes/data/PlayData.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Sprite.h"

namespace {

// Levels whose corner is filled straight down before the rest of the board.
struct ScriptedFill {
    // Rows and columns are inclusive, and are walked from bottom to top and from right to left.
    // The entry for level 75 thus covers rows 7 to 1 of columns 8 to 5.
    int level, bottomRow, topRow, rightColumn, leftColumn;
};
const ScriptedFill kScriptedFills[] = {{81, 3, 0, 3, 0}, {75, 7, 1, 8, 5}, {73, 7, 0, 3, 0}, {85, 8, 0, 8, 5}};

}  // namespace

// The tile's own position is preferred, so that falling pieces end exactly on the tile as placed;
// the computed position serves cells without a tile.
tp::Vec2 GridObjectArray::tilePosition(int row, int column) const {
    const GridObject* cell = cellAt(row, column);
    return cell && cell->gridImage ? cell->gridImage->getPosition() : getCellPosition(row, column);
}

// Columns start later the farther they lie from waveColumn: with waveColumn 4, column 1 waits 3 *
// 0.05 = 0.15 seconds. A negative waveColumn means no wave.
float GridObjectArray::waveDelay(int column) const {
    return waveColumn >= 0 ? 0.05f * static_cast<float>(std::abs(column - waveColumn)) : 0.0f;
}

void GridObjectArray::objectFill() {
    dropEndTime = 0;
    // Stands for "nothing has landed"; moves lower it with min, and the test against 990 below
    // recognises a pass that left it alone.
    firstLandTime = 999;
    // Visits are keyed by the piece's sprite and hold for a single pass, so a piece may come back
    // to a cell in a later one.
    passVisits_.clear();
    for (int row = kGridSize - 1; row >= 0; --row) {
        for (int column = 0; column < kGridSize; ++column) grid[row][column]->initMove();
    }
    const int level = playData ? playData->level : 0;
    for (const ScriptedFill& fill : kScriptedFills) {
        if (fill.level != level) continue;
        for (int column = fill.rightColumn; column >= fill.leftColumn; --column) {
            for (int row = fill.bottomRow; row >= fill.topRow; --row) dropDownOneLine(row, column);
        }
    }
    for (int column = maxCol; column >= minCol; --column) {
        for (int row = maxRow; row >= minRow; --row) dropDownOneLine(row, column);
    }
    // Pieces already on the board get their chance before new ones are queued. Queueing must in
    // turn precede the ingredient choice, which looks for cells that have a queue.
    slideIntoEmptyCells();
    queueNewPieces();
    launchNewPieces(chooseIngredientCell());
    for (auto& row : grid) {
        for (GridObject* cell : row) {
            // Marks what is still empty for the next pass; the falls, slides and queueing all skip
            // a cell whose needFill is false.
            if ((cell->gridType & GRID_GRID) && !cell->objectImage && !cell->hasBlockThings()) cell->needFill = true;
        }
    }
    if (firstLandTime < 990) {
        scheduleOnce([this](float) { objectLandSound(); }, std::max(0.0f, firstLandTime - 0.1f), "objectLandSound");
    }
    // Cleared before the match check, whose blasts may set it again for the next pass.
    waveColumn = -1;
    if (dropEndTime > 0) {
        dropingStart(dropEndTime);
    } else {
        checkCrush();
    }
}

// Fills each open cell, from the bottom up, along its searched path, where index 0 is the target
// and the last point the source. Each empty point takes the nearest movable piece behind it. With
// pieces at indexes 2 and 3 of a four-point path, 0 takes the one from 2, then 1 takes the one
// from 3.
void GridObjectArray::slideIntoEmptyCells() {
    for (int row = maxRow; row >= minRow; --row) {
        for (int column = maxCol; column >= minCol; --column) {
            const GridObject* cell = grid[row][column];
            if (!cell->gridImage || !cell->needFill || cell->objectImage || cell->fillReserved) continue;
            // Search positions carry the row in x and the column in y. The result is used
            // unchecked here, so a failed search must come back as an empty path and not as null.
            KTWayPoints* path = aStar->getPath(tp::Vec2(static_cast<float>(row), static_cast<float>(column)), this);
            for (std::size_t i = 0; i < path->count(); ++i) {
                const KTPoint* point = path->getPointAt(i);
                if (!grid[point->row()][point->column()]->isGridEmpty()) continue;
                for (std::size_t k = i + 1; k < path->count(); ++k) {
                    const KTPoint* above = path->getPointAt(k);
                    if (!canMoveAt(static_cast<signed char>(above->row()), static_cast<signed char>(above->column())) ||
                        visitedThisPass(above->row(), above->column(), point->row(), point->column()))
                        continue;
                    objectMoveInPath(above->row(), above->column(), point->row(), point->column(), path);
                    break;
                }
            }
        }
    }
}

void GridObjectArray::queueNewPieces() {
    for (int row = maxRow; row >= minRow; --row) {
        for (int column = minCol; column <= maxCol; ++column) {
            const GridObject* cell = grid[row][column];
            if (!cell->gridImage || !cell->needFill || cell->objectImage || cell->fillReserved) continue;
            KTWayPoints* found = aStar->getPath(tp::Vec2(static_cast<float>(row), static_cast<float>(column)), this);
            found->optimize(this);
            if (found->empty()) continue;
            KTWayPoints* path = found->copy();
            const KTPoint* source = path->last();
            GridObject* create = grid[source->row()][source->column()];
            // The path is of use only if it ends at a cell that can create pieces; otherwise the
            // target waits for a later pass.
            if (!create->canCreateDropDownObject()) continue;
            // Deeper targets and straighter routes are served first.
            const int key = (row - source->row()) - std::abs(column - source->column());
            if (!create->spawnQueue) create->spawnQueue = new std::vector<KTWayPoints*>;
            auto& queue = *create->spawnQueue;
            auto at = queue.begin();
            for (; at != queue.end(); ++at) {
                const KTPoint* target = (*at)->first();
                const KTPoint* start = (*at)->last();
                const int queuedKey = (target->row() - start->row()) - std::abs(target->column() - start->column());
                if (queuedKey < key || (queuedKey == key && target->row() < row)) break;
            }
            // Taken only once the path is certain to be queued, so the queue holds its own
            // reference to it.
            path->retain();
            queue.insert(at, path);
        }
    }
}

// Returns the cell of a create point, or kNoCell when no ingredient is due. launchNewPieces
// compares this index with each target, so the ingredient goes to the queued piece whose target is
// the create cell itself.
int GridObjectArray::chooseIngredientCell() {
    if (targetMode != TARGET_INGREDIENTS) return kNoCell;
    const int limit = getMoveLimit() + tangShengStep();
    const int left = getLeftMove();
    const int density = ingredientSpawnDensity;
    // Comparing with lastIngredientMove limits the choice to one for each value of the move
    // counter, however many passes that move sets off.
    if (limit == 0 || density <= 0 || left == lastIngredientMove || left <= 0 || left - 1 >= limit) return kNoCell;
    // With a limit of 30, 26 moves left and a density of 5, 30 - 26 + 1 = 5 divides evenly and an
    // ingredient is due. Between such moves canAddIngredient can still let one in.
    if ((limit - left + 1) % density != 0 && !canAddIngredient()) return kNoCell;
    if (getCanAppearIngredientCount() == 0) return kNoCell;
    bool anyQueue = false;
    for (const auto& row : grid) {
        for (const GridObject* cell : row) anyQueue = anyQueue || (cell->gridImage && cell->spawnQueue);
    }
    // The endless loop below returns only from a cell with a queue, so a board without queues has
    // to be turned away first.
    if (!anyQueue) return kNoCell;
    for (;;) {
        for (int row = kGridSize - 1; row >= minRow; --row) {
            for (int column = minCol; column < kGridSize; ++column) {
                const GridObject* cell = grid[row][column];
                if (!cell->gridImage || !cell->spawnQueue) continue;
                // Each create point has about one chance in ten per visit, and the sweep repeats
                // until one is drawn.
                if (random_.next() % 10 == 1) {
                    lastIngredientMove = left;
                    return cellIndex(row, column);
                }
            }
        }
    }
}

// Gives the latest arriveTime among the three cells below whose queued paths run through this
// cell, or 0 if there are none. A piece settling here before then would stand in the way of pieces
// still passing.
float GridObjectArray::waitBehindQueues(int row, int column) const {
    float wait = 0;
    for (int c = column - 1; c <= column + 1; ++c) {
        const GridObject* below = cellAt(row + 1, c);
        if (!below || !below->canMove() || (below->gridType & GRID_CREATE_POINT) || !below->spawnQueue) continue;
        for (KTWayPoints* path : *below->spawnQueue) {
            if (pathContaintPoint(path, row, column)) wait = std::max(wait, below->arriveTime);
        }
    }
    return wait;
}

void GridObjectArray::launchNewPieces(int ingredientCell) {
    // Runs from the bottom row up, because waitBehindQueues reads the arriveTime of cells one row
    // below.
    for (int row = kGridSize - 1; row >= minRow; --row) {
        for (int column = minCol; column < kGridSize; ++column) {
            GridObject* create = grid[row][column];
            if (!create->spawnQueue) continue;
            const tp::Vec2 start = tilePosition(row, column);
            // Copied: creating a piece never touches a queue, but the list must not change under the loop.
            const std::vector<KTWayPoints*> queue = *create->spawnQueue;
            for (std::size_t j = 0; j < queue.size(); ++j) {
                const KTPoint* target = queue[j]->first();
                const int tr = target->row(), tc = target->column();
                if (grid[tr][tc]->objectImage) continue;  // filled already; never animate a piece twice
                if (ingredientCell != kNoCell && ingredientCell == cellIndex(tr, tc)) {
                    objectCreate(getCanUsedIngredientColor(), tr, tc);
                    tp::Sprite* picture = grid[tr][tc]->objectImage;
                    const tp::Size size = picture->getContentSize();
                    // Moves the texture window down by one picture height, so the ingredient shows
                    // the art stored below the first picture in its texture.
                    picture->setTextureRect(tp::Rect(0, size.height, size.width, size.height));
                    picture->setPosition(start);
                    // Cleared after use, so a pass creates at most one ingredient.
                    ingredientCell = kNoCell;
                } else {
                    objectCreateRandom(start, tr, tc);
                }
                GridObject* cell = grid[tr][tc];
                // The delay follows the place in the queue, which keeps pieces from one create
                // point apart. Entries skipped above still count: if entry 0 is already filled,
                // entry 1 keeps the delay for 1.
                const float queued = dropTimeOfCells(static_cast<int>(j));
                cell->arriveTime = std::max(waitBehindQueues(tr, tc), queued);
                cell->startAppear(static_cast<int>(j) + 1, queue[j], this);
            }
        }
    }
}

void GridObjectArray::dropDownOneLine(int row, int column) {
    // Each straight move empties the cell its piece came from, which is filled next, and so
    // on up the column: a loop rather than recursion, so a long chain costs no stack.
    int next = cellIndex(row, column);
    // A cell index is row * kGridSize + column, which the division and remainder undo. The cap on
    // the chain ends the loop even if the cells handed back were to go round in a circle.
    for (int chain = 0; next != kNoCell && chain < kGridSize * kGridSize; ++chain) {
        next = dropDownOneCell(next / kGridSize, next % kGridSize);
    }
}

// Looks up the piece now standing in the source cell; without a piece there is nothing to have
// visited, so the answer is false.
bool GridObjectArray::visitedThisPass(int fromRow, int fromColumn, int row, int column) const {
    const GridObject* source = cellAt(fromRow, fromColumn);
    if (!source || !source->objectImage) return false;
    const auto visits = passVisits_.find(source->objectImage);
    return visits != passVisits_.end() && visits->second.test(static_cast<std::size_t>(cellIndex(row, column)));
}

// Must be called after the piece has moved in the data, since it finds the piece in the target
// cell. The source is marked as well, so the piece cannot return to where it began.
void GridObjectArray::recordPassVisit(int fromRow, int fromColumn, int row, int column) {
    const GridObject* cell = cellAt(row, column);
    if (!cell || !cell->objectImage) return;
    auto& visits = passVisits_[cell->objectImage];
    visits.set(static_cast<std::size_t>(cellIndex(fromRow, fromColumn)));
    visits.set(static_cast<std::size_t>(cellIndex(row, column)));
}

// Walks up from an empty cell, through pass-throughs, until it meets a movable piece, a create
// point or an obstacle. Returns the cell to fill next, or kNoCell when the chain ends. With the
// start in row 5, rows 4 and 3 empty and a piece in row 2, the piece drops to row 5 and row 4 is
// returned.
signed char GridObjectArray::dropDownOneCell(int row, int column) {
    GridObject* start = cellAt(row, column);
    if (!start || !start->gridImage || !start->needFill || start->objectImage || start->fillReserved) return kNoCell;
    KTWayPoints* list = KTWayPoints::create();
    std::bitset<kGridSize * kGridSize> listed;
    auto add = [list, &listed](int r, int c) {
        list->addPoint(KTPoint::create(tp::Vec2(static_cast<float>(r), static_cast<float>(c))));
        listed.set(static_cast<std::size_t>(cellIndex(r, c)));
    };
    add(row, column);
    const bool startIsExit = (start->gridType & GRID_PASS_END) != 0;
    bool done = false;
    // A piece that has already been in the start cell during this pass came round a loop of
    // pass-throughs: it stays where it is, so pieces never circle within one pass.
    auto takes = [&](int r, int c) {
        return canMoveAt(static_cast<signed char>(r), static_cast<signed char>(c)) &&
               !visitedThisPass(r, c, row, column);
    };
    // Moves the piece found at the walk's end; the first cell above the start is filled next.
    auto moveAndContinue = [&] {
        // Must be read before the move, because moveInOneLine thins the list and index 1 may then
        // be another cell. Both callers add the piece's cell first, so the list has at least two
        // points.
        const KTPoint* next = list->getPointAt(1);
        const signed char nextCell = cellIndex(next->row(), next->column());
        moveInOneLine(list, done);
        return nextCell;
    };
    int r = row, c = column;
    while (r >= 0) {
        const bool atStart = r == row && c == column;
        // Back at a cell the walk has listed: it went round a loop without meeting a piece.
        if (!atStart && listed.test(static_cast<std::size_t>(cellIndex(r, c)))) break;
        GridObject* cell = grid[r][c];
        if (!atStart && canMoveAt(static_cast<signed char>(r), static_cast<signed char>(c))) {
            // The refused piece is not added, so the list ends below it and the call after the
            // loop does not move it.
            if (!takes(r, c)) break;
            add(r, c);
            return moveAndContinue();
        }
        if ((cell->gridType & GRID_PASS_END) && !cell->hasBlockThings()) {
            if (!atStart) add(r, c);
            const int er = static_cast<uint8_t>(cell->passThroughBegin.x);
            const int ec = static_cast<uint8_t>(cell->passThroughBegin.y);
            const GridObject* entrance = cellAt(er, ec);
            // An entrance already on the list means the pass-throughs lead back on themselves, so
            // the walk must end.
            if (entrance && listed.test(static_cast<std::size_t>(cellIndex(er, ec)))) break;
            if (entrance && canMoveAt(static_cast<signed char>(er), static_cast<signed char>(ec))) {
                if (!takes(er, ec)) break;
                add(er, ec);
                return moveAndContinue();
            }
            if (!entrance || entrance->hasBlockThings()) break;
            if (entrance->canCreateDropDownObject()) {
                // The create cell has to be the last point, since moveInOneLine looks there to
                // decide whether to queue new pieces.
                add(er, ec);
                break;
            }
            if (entrance->isGridEmpty()) {
                // The entrance is not added here: the next round does that, and a cell already
                // listed would end the walk at the loop check above.
                r = er;
                c = ec;
            } else {
                --r;
            }
            continue;
        }
        if (cell->hasBlockThings()) {
            // Only the start cell may be blocked and still be walked past; a blocked cell higher
            // up shuts off what lies above it.
            if (!atStart) break;
            --r;
            continue;
        }
        if (cell->gridType & GRID_PASS_BEGIN) {
            if (!atStart) add(r, c);
            --r;
            continue;
        }
        if (cell->isGridEmpty()) {
            if (!atStart) add(r, c);
            if (cell->gridType & GRID_CREATE_POINT) break;
            --r;
            continue;
        }
        // A cell that fits none of the cases above is a gap or a piece that cannot move. It stops
        // the walk unless the start is a pass-through exit, in which case the walk goes on above
        // it.
        if (!atStart && !startIsExit) break;
        --r;
    }
    moveInOneLine(list, done);
    return kNoCell;
}

// Handles a finished walk in one of two ways: a movable piece at the end of the list travels to
// its first cell, or a create cell at the end queues one new piece for each listed cell. Any other
// ending leaves the board unchanged.
void GridObjectArray::moveInOneLine(KTWayPoints* list, bool& done) {
    done = true;
    if (!list || list->empty()) return;
    const KTPoint* source = list->last();
    const int sr = source->row(), sc = source->column();
    GridObject* cell = grid[sr][sc];
    if (canMoveAt(static_cast<signed char>(sr), static_cast<signed char>(sc)) && list->count() > 1) {
        optimize(list);
        objectMoveInPath(list);
    } else if (cell->canCreateDropDownObject()) {
        if (!cell->spawnQueue) cell->spawnQueue = new std::vector<KTWayPoints*>;
        for (std::size_t i = 0; i < list->count(); ++i) {
            const KTPoint* point = list->getPointAt(i);
            // Keeps the slides and the searched queueing of the same pass away from cells that new
            // pieces will fill.
            grid[point->row()][point->column()]->fillReserved = true;
        }
        // Each path is a tail of the list, so cells in rows 3, 2, 1, 0 give paths from 3, 2, 1 and
        // 0, all ending at the create cell. The deepest goes in first and so is launched first.
        for (std::size_t i = 0; i < list->count(); ++i) {
            auto* path = new KTWayPoints;  // the queue's own reference
            for (std::size_t k = i; k < list->count(); ++k) path->addPoint(list->getPointAt(k));
            optimize(path);
            cell->spawnQueue->push_back(path);
        }
    }
}

// Drops the points between the ends except pass-through cells, where the piece jumps and a leg
// must begin or end. Rows 5, 4, 3, 2 become 5, 2, which makes one unbroken fall. Going backwards
// keeps the lower indexes valid after a removal.
void GridObjectArray::optimize(KTWayPoints* list) const {
    if (!list || list->count() <= 2) return;
    for (std::size_t i = list->count() - 2; i >= 1; --i) {
        const KTPoint* point = list->getPointAt(i);
        if (!(grid[point->row()][point->column()]->gridType & (GRID_PASS_BEGIN | GRID_PASS_END))) list->removePointAt(i);
    }
}

// Tests the segments as well as the points, because a thinned path no longer lists the cells it
// crosses. Cells between two points of the same row are not matched.
bool GridObjectArray::pathContaintPoint(KTWayPoints* path, int row, int column) const {
    if (!path) return false;
    for (std::size_t i = 0; i < path->count(); ++i) {
        const KTPoint* point = path->getPointAt(i);
        if (point->row() == row && point->column() == column) return true;
        if (i + 1 >= path->count()) break;
        const KTPoint* next = path->getPointAt(i + 1);
        const int r1 = point->row(), c1 = point->column(), r2 = next->row(), c2 = next->column();
        if (!((row > r1 && row < r2) || (row > r2 && row < r1))) continue;
        // On the segment when the slopes match: (row - r1) / (column - c1) = (r2 - r1) / (c2 - c1).
        if ((row - r1) * (c2 - c1) == (column - c1) * (r2 - r1)) return true;
    }
    return false;
}

void GridObjectArray::runPassThroughCopy(tp::Sprite* picture, tp::Node* parent, tp::Vec2 at, float delay,
                                         float speed) {
    const tp::Size size = picture->getContentSize();
    tp::Sprite* copy = tp::Sprite::createWithTexture(picture->getTexture(), tp::Rect(0, 0, size.width, size.height));
    copy->setPosition(at);
    // Kept hidden until the piece reaches the entrance, or a second picture would show there
    // during the wait.
    if (delay > 0) copy->setVisible(false);
    parent->addChild(copy, 5);
    copy->runAction(tp::Sequence::create(tp::DelayTime::create(delay), tp::Show::create(),
                                         KTDropAppear::create(false, speed), tp::RemoveSelf::create()));
}

// Adds the steps for one leg and moves the plan's speed and clock forward. Each step is created
// before advance runs, because it needs the speed at which the leg is entered.
void GridObjectArray::addFallLeg(FallPlan& plan, tp::Sprite* picture, const KTPoint* from, const KTPoint* to,
                                 FallRoute route) {
    const GridObject* fromCell = grid[from->row()][from->column()];
    const tp::Vec2 fromPos = tilePosition(from->row(), from->column());
    const tp::Vec2 toPos = tilePosition(to->row(), to->column());
    auto advance = [&plan](float seconds) {
        plan.v += kDropGravity * seconds;
        plan.t += seconds;
    };
    if (fromCell->gridType & GRID_PASS_BEGIN) {
        // A copy sinks into the entrance while the piece rises out of the exit.
        runPassThroughCopy(picture, gridLayer, fromPos, plan.t, plan.v);
        const tp::Vec2 exit = route == FallRoute::Straight
                                  ? toPos
                                  : tilePosition(static_cast<uint8_t>(fromCell->passThroughEnd.x),
                                                 static_cast<uint8_t>(fromCell->passThroughEnd.y));
        plan.steps.push_back(tp::Place::create(exit));
        plan.steps.push_back(KTDropAppear::create(true, plan.v));
        advance(route == FallRoute::Straight ? appearTime(plan.v) : kDropOneCellFromRest);
    } else if (from->column() == to->column()) {
        const float d = getDropTimeOfHeight(plan.v, std::fabs(fromPos.y - toPos.y));
        plan.steps.push_back(KTDropMoveTo::create(d, plan.v, fromPos, toPos));
        advance(d);
    } else {
        // A straight route crosses sideways at a fixed speed. A searched slide takes as long as a
        // fall through the same number of rows, so it keeps pace with pieces falling beside it.
        const float d = route == FallRoute::Straight
                            ? std::fabs(toPos.x - fromPos.x) / kDropSideSpeed
                            : getDropTimeOfHeight(plan.v, kDropCellHeight * static_cast<float>(to->row() - from->row()));
        plan.steps.push_back(tp::MoveTo::create(d, toPos));
        advance(d);
    }
}

bool GridObjectArray::objectMoveInPath(KTWayPoints* list) {
    if (!list || list->count() < 2) return false;
    const KTPoint* source = list->last();
    const KTPoint* target = list->first();
    const int sr = source->row(), sc = source->column(), tr = target->row(), tc = target->column();
    if (!canMoveAt(static_cast<signed char>(sr), static_cast<signed char>(sc))) return false;
    // The data changes before any animation is built, so later searches in this pass see the
    // source as empty and the target as filled.
    objectMoveWithoutAction(sr, sc, tr, tc);
    recordPassVisit(sr, sc, tr, tc);
    GridObject* cell = grid[tr][tc];
    tp::Sprite* picture = cell->objectImage;
    FallPlan plan;
    // A piece may move twice in a pass, so it starts once it has arrived at its source. An arrival
    // at 0.4 and a target two columns from the wave give 0.4 + 0.1 = 0.5.
    plan.t = grid[sr][sc]->arriveTime + waveDelay(tc);
    plan.steps.reserve(2 * list->count() + 2);
    if (plan.t > 0) plan.steps.push_back(tp::DelayTime::create(plan.t));
    for (std::size_t k = list->count() - 1; k >= 1; --k)
        addFallLeg(plan, picture, list->getPointAt(k), list->getPointAt(k - 1), FallRoute::Straight);
    const tp::Vec2 home = tilePosition(tr, tc);
    // The hop starts and ends at home, so it adds a small bounce on landing; its time counts
    // towards the arrival.
    plan.steps.push_back(KTDropMoveTo::create(kDropHopSeconds, kDropHopSpeed, home, home));
    plan.steps.push_back(tp::Place::create(home));
    plan.t += kDropHopSeconds;
    dropEndTime = std::max(dropEndTime, plan.t);
    firstLandTime = std::min(firstLandTime, dropEndTime);
    cell->arriveTime = plan.t;
    picture->runAction(tp::Sequence::create(plan.steps));
    return true;
}

// Moves a piece along part of a longer path, from (row1, column1) to (row2, column2). Unlike the
// other overload it does not test whether the piece can move, so the caller must have done so.
void GridObjectArray::objectMoveInPath(int row1, int column1, int row2, int column2, KTWayPoints* path) {
    if (!path) return;
    objectMoveWithoutAction(row1, column1, row2, column2);
    recordPassVisit(row1, column1, row2, column2);
    GridObject* cell = grid[row2][column2];
    tp::Sprite* picture = cell->objectImage;
    FallPlan plan;
    plan.t = grid[row1][column1]->arriveTime + waveDelay(column2);
    const float startDelay = plan.t;
    plan.steps.reserve(2 * path->count() + 2);
    bool started = false;
    // Runs k from count - 1 down to 1, so k - 1 stays valid. Points beyond the piece's own cell
    // are skipped, and the target ends the loop.
    for (std::size_t k = path->count(); k-- > 1;) {
        const KTPoint* from = path->getPointAt(k);
        if (!started && !(from->row() == row1 && from->column() == column1)) continue;
        started = true;
        if (from->row() == row2 && from->column() == column2) break;
        addFallLeg(plan, picture, from, path->getPointAt(k - 1), FallRoute::Searched);
    }
    cell->arriveTime = plan.t;
    float lead = startDelay;
    const float behind = waitBehindQueues(row2, column2);
    if (behind > plan.t) {
        // The whole slide is put off so that it ends when the way is free. With a start delay of
        // 0.2, an end at 0.9 and a wait until 1.2, the lead becomes 0.5.
        lead += behind - plan.t;
        cell->arriveTime = behind;
    }
    // Inserted last because the full delay is known only after the length of the slide has been
    // added up.
    if (lead > 0) plan.steps.insert(plan.steps.begin(), tp::DelayTime::create(lead));
    dropEndTime = std::max(dropEndTime, cell->arriveTime);
    firstLandTime = std::min(firstLandTime, dropEndTime);
    if (!plan.steps.empty()) {
        plan.steps.push_back(tp::Place::create(tilePosition(row2, column2)));
        picture->runAction(tp::Sequence::create(plan.steps));
    } else {
        picture->setPosition(tilePosition(row2, column2));
    }
}

void GridObjectArray::dropingStart(float seconds) {
    // Removes a timer still pending, so that one pass cannot start two later ones.
    unschedule("dropingStop");
    scheduleOnce([this](float) { dropingStop(); }, seconds, "dropingStop");
}

void GridObjectArray::dropingStop() {
    unschedule("dropingStop");
    // Closes the cycle: passes follow one another until one leaves dropEndTime at 0 and calls
    // checkCrush instead.
    objectFill();
}

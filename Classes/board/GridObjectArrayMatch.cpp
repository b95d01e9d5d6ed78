// GridObjectArray: the match check that follows every swap and every refill pass.
//
// checkCrush names its phases in the order they run: the swapped specials'
// combination or the blasts still owed (fireSwapOrOwedBlasts), the scan of every
// moved cell (scanMovedCells: measure, shape, pivot, list, crush), the queued
// specials, the ingredients at exits (collectArrivedIngredients), and then the
// next refill (startNextPass) or the end of the turn, or the swing-back of a
// fruitless swap (endCheck, finishFruitlessCheck).
#include "Classes/board/GridObjectArray.h"

#include "Classes/board/BoardSprites.h"
#include "Classes/shell/DesignSize.h"
#include "Classes/shell/Localized.h"
#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Sprite.h"


// v and h are run lengths that include the cell itself, so a lone cell is 1 by 1. The longest run
// decides first: 5 by 3 is still CRUSH_LINE5, 4 by 3 is CRUSH_CROSS4, and 4 by 2 is only
// CRUSH_LINE4 because a run of two counts for nothing. tFlag matters for 3 by 3 alone.
// collectCascadeMatch compares the results with >, so the order of the CRUSH_ values is a ranking.
int GridObjectArray::getCrushType(int v, int h, bool tFlag) {
    if (v > 4 || h > 4) return CRUSH_LINE5;
    if ((v == 4 && h > 2) || (h == 4 && v > 2)) return CRUSH_CROSS4;
    if ((v == 4 && h <= 2) || (h == 4 && v <= 2)) return CRUSH_LINE4;
    if (v == 3 && h == 3) return tFlag ? CRUSH_CROSS_PLUS : CRUSH_CROSS;
    if ((v == 3 && h <= 2) || (h == 3 && v <= 2)) return CRUSH_LINE3;
    return CRUSH_NONE;
}

// Runs only when no swap is waiting. A cell must be both moved and marked with a pending bomb,
// which is why scanMovedCells leaves such cells untouched. The result tells the caller that
// something was crushed, so a refill has to follow.
bool GridObjectArray::firePendingBlasts() {
    bool fired = false;
    for (int row = maxRow; row >= minRow; --row) {
        for (int column = minCol; column <= maxCol; ++column) {
            GridObject* cell = grid[row][column];
            if (!cell->moved || cell->pendingBomb == BOMB_NONE) continue;
            if (cell->pendingBomb == BOMB_COLOR) {
                objectCrushWithoutSpecial(row, column, true);
                // The same draw as a bomb that fires at once, so an owed clear never picks an empty colour.
                crushOneColor(drawBombColor(), GridPoint::creat(static_cast<uint8_t>(row), static_cast<uint8_t>(column)));
                // Without this reset the cell would still count as owing a blast, and the scan
                // after this would skip it.
                cell->pendingBomb = BOMB_NONE;
            } else {
                crushSquare(row, column, cell->pendingBomb, true);
            }
            fired = true;
        }
    }
    return fired;
}

// Fills the match from the four arms around the cell, which exclude the cell itself; hence the +
// 1. With up 2, down 1 and no side arms, v is 4 and h is 1, giving CRUSH_LINE4 with rowStripe
// true. Equal arms leave rowStripe false. The pivot starts on the measured cell, and only
// collectCascadeMatch moves it.
bool GridObjectArray::measureMatch(int row, int column, Match& match) {
    match.row = row;
    match.column = column;
    match.left = getSameColorCount(row, column, DIRECTION_LEFT);
    match.right = getSameColorCount(row, column, DIRECTION_RIGHT);
    match.up = getSameColorCount(row, column, DIRECTION_UP);
    match.down = getSameColorCount(row, column, DIRECTION_DOWN);
    const int v = match.up + match.down + 1;
    const int h = match.left + match.right + 1;
    match.shape = getCrushType(v, h, getSameColorCountArround(row, column) == 3);
    match.rowStripe = match.up + match.down > match.left + match.right;
    match.pivotRow = row;
    match.pivotColumn = column;
    return match.shape != CRUSH_NONE;
}

// After a swap the reward goes on the swapped cell itself.
void GridObjectArray::collectSwapMatch(Match& m) {
    // First and last row and column of the two runs. An arm sum above 1 means at least three in
    // line; a shorter run is left out of the list even when the other one matches.
    const int fr = m.row - m.up, lr = m.row + m.down, fc = m.column - m.left, lc = m.column + m.right;
    if (m.up + m.down > 1) {
        for (int k = fr; k <= lr; ++k) m.list.add(k, m.column);
        m.label = tp::Vec2(tilePosition(fr, m.column).x,
                           (tilePosition(fr, m.column).y + tilePosition(lr, m.column).y) / 2);
        m.labelSet = true;
    }
    if (m.left + m.right > 1) {
        for (int l = fc; l <= lc; ++l) m.list.add(m.row, l);
        if (!m.labelSet) {
            m.label = tp::Vec2((tilePosition(m.row, fc).x + tilePosition(m.row, lc).x) / 2, tilePosition(m.row, fc).y);
            m.labelSet = true;
        } else {
            // Both runs match: x stays on the column and y moves to the row, so the label sits
            // where they cross.
            m.label.y = tilePosition(m.row, fc).y;
        }
    }
}

// In a cascade the reward goes where the shape is best: a crossing line can
// raise the shape and take the pivot; a four lands on its middle or lowest cell.
void GridObjectArray::collectCascadeMatch(Match& m) {
    const int i = m.row, j = m.column;
    const int fr = i - m.up, lr = i + m.down, fc = j - m.left, lc = j + m.right;
    const int v = m.up + m.down + 1, h = m.left + m.right + 1;
    if (m.left + m.right > 1) {
        m.label = tp::Vec2((tilePosition(i, fc).x + tilePosition(i, lc).x) / 2, tilePosition(i, fc).y);
        m.labelSet = true;
        // The division rounds down: a run over columns 2 to 5 puts the pivot on column 3.
        if (m.shape == CRUSH_LINE4) m.pivotColumn = (fc + lc) / 2;
        for (int l = fc; l <= lc; ++l) {
            if (l != j) {
                // Measures the column through each other cell of the row. For a row run over
                // columns 2 to 4 scanned from column 2, two equal pieces below column 4 make a 3
                // by 3 shape there; if that ranks higher, the pivot goes to column 4. An equal
                // rank keeps the earlier pivot.
                const int u = getSameColorCount(i, l, DIRECTION_UP);
                const int d = getSameColorCount(i, l, DIRECTION_DOWN);
                const int shape = getCrushType(u + d + 1, h, getSameColorCountArround(i, l) == 3);
                if (shape > m.shape) {
                    m.shape = shape;
                    m.pivotColumn = l;
                }
                if (u + d > 1) {
                    for (int k = i - u; k <= i + d; ++k) m.list.add(k, l);
                }
            }
            m.list.add(i, l);
        }
    }
    if (m.up + m.down > 1) {
        if (!m.labelSet) {
            m.label = tp::Vec2(tilePosition(fr, j).x, (tilePosition(fr, j).y + tilePosition(lr, j).y) / 2);
            m.labelSet = true;
        } else {
            m.label.y = tilePosition(i, fc).y;
        }
        // CRUSH_LINE4 here can only be a vertical four, since a row run of three or more beside it
        // would have given a higher case in getCrushType.
        if (m.shape == CRUSH_LINE4) m.pivotRow = lr;
        for (int k = fr; k <= lr; ++k) {
            if (k != i) {
                const int l = getSameColorCount(k, j, DIRECTION_LEFT);
                const int r = getSameColorCount(k, j, DIRECTION_RIGHT);
                const int shape = getCrushType(v, l + r + 1, getSameColorCountArround(k, j) == 3);
                if (shape > m.shape) {
                    m.shape = shape;
                    m.pivotRow = k;
                    // The row pass may have moved the pivot to another column, so both coordinates
                    // are set again.
                    m.pivotColumn = j;
                }
                if (l + r > 1) {
                    for (int c = j - l; c <= j + r; ++c) m.list.add(k, c);
                }
            }
            m.list.add(k, j);
        }
    }
}

// One pass of the check. crushDelay starts at its base value, and whatever it holds at the end
// delays the refill. The special queue is emptied first, then drained until nothing is left, so
// specials queued while others fire still go off in this pass.
bool GridObjectArray::checkCrush() {
    if (!hasHud()) return false;
    crushDelay = 0.2f;
    specialObjects->clear();
    CrushCheck check;
    if (!fireSwapOrOwedBlasts(check)) return false;
    scanMovedCells(check);
    while (!specialObjects->empty()) crushSpecialObject();
    collectArrivedIngredients(check);
    return endCheck(check);
}

// Returns false only when a nested checkCrush has already done the whole check, so the outer one
// must stop. With either swap index unset this is a cascade or a reshuffle, and only owed blasts
// can fire.
bool GridObjectArray::fireSwapOrOwedBlasts(CrushCheck& check) {
    if (swapFrom == kNoCell || swapTo == kNoCell) {
        if (firePendingBlasts()) check.result = true;
        return true;
    }
    auto combine = [&] {
        chocolateHit = false;
        check.result = objectCombinCheck();
        if (check.result) {
            turnBeginWithoutChocklate();
            check.turnBegun = true;
        }
    };
    if (isCombin) {
        combine();
        // The fake images go while the indices still point at the two cells. With the indices
        // cleared, the rest of this check treats the board as a cascade, so nothing is swung back.
        grid[cellRow(swapFrom)][cellColumn(swapFrom)]->removeFakeImage();
        grid[cellRow(swapTo)][cellColumn(swapTo)]->removeFakeImage();
        swapFrom = kNoCell;
        swapTo = kNoCell;
    } else if (hasCombin()) {
        // Two specials were swapped: the check runs again as their combination.
        checkCrush();
        return false;
    } else {
        combine();
    }
    return true;
}

void GridObjectArray::scanMovedCells(CrushCheck& check) {
    for (int i = minRow; i <= maxRow; ++i) {
        for (int j = minCol; j <= maxCol; ++j) {
            GridObject* cell = grid[i][j];
            if (cell->chocolateImage) check.chocolates.add(i, j);
            if (!levelFinished) cell->removeFakeImage();
            if (cell->isIngredient()) check.ingredients.add(i, j);
            // The skip comes before moved is cleared, so a cell with an owed blast keeps the mark
            // that firePendingBlasts looks for.
            if (!cell->moved || cell->pendingBomb != BOMB_NONE) continue;
            cell->moved = false;
            crushMatchAt(i, j, check);
        }
    }
}

// Measures, lists and crushes the match at one cell. A swap can match at both of its cells, so
// turnBegun lets only the first begin the turn. Otherwise combo is raised to at least 1, and a
// higher count is kept.
void GridObjectArray::crushMatchAt(int row, int column, CrushCheck& check) {
    Match match;
    if (!measureMatch(row, column, match)) return;
    if (swapFrom != kNoCell || swapTo != kNoCell) {
        collectSwapMatch(match);
    } else {
        collectCascadeMatch(match);
    }
    if (swapFrom != kNoCell && swapTo != kNoCell && !check.turnBegun) {
        turnBegin();
        check.turnBegun = true;
    } else if (combo < 1) {
        combo = 1;
    }
    crushMatch(match);
    check.result = true;
}

// A swap that matched nothing is about to be undone, so an ingredient it carried to an exit is not
// collected. Setting the result makes a refill follow even when nothing else was crushed.
void GridObjectArray::collectArrivedIngredients(CrushCheck& check) {
    if (targetMode != TARGET_INGREDIENTS || !(check.result || swapFrom == kNoCell)) return;
    // Counts down from the last entry, so the lowest rows come first; an empty list skips the loop
    // without the unsigned index wrapping.
    for (std::size_t k = check.ingredients.size(); k-- > 0;) {
        const GridPoint* point = check.ingredients.at(k);
        if (grid[point->row][point->column]->gridType & GRID_END_POINT) {
            oneIngredientReached(point->row, point->column);
            check.result = true;
        }
    }
}

// The swap indices are cleared only after the branches, because both startNextPass and
// finishFruitlessCheck read them.
bool GridObjectArray::endCheck(CrushCheck& check) {
    const bool swapPending = swapFrom != kNoCell && swapTo != kNoCell;
    if (check.result) {
        startNextPass(swapPending);
    } else {
        if (levelFinished) {
            levelFinishAct();
            return false;
        }
        finishFruitlessCheck(check.chocolates, swapPending);
    }
    swapFrom = kNoCell;
    swapTo = kNoCell;
    return check.result;
}

void GridObjectArray::startNextPass(bool swapPending) {
    if (!changedPending) {
        scheduleOnce([this](float) { objectFill(); }, crushDelay, "crushFill");
        // Called for its side effect: it refreshes the remembered move that the hint reads, and
        // the result is not needed here.
        canCrushInOneStep();
    }
    if (swapPending) {
        grid[cellRow(swapFrom)][cellColumn(swapFrom)]->removeFakeImage();
        grid[cellRow(swapTo)][cellColumn(swapTo)]->removeFakeImage();
    }
    if (hasEmptyAtStart) initEmptyGrid();
}

// Reached when a pass crushed nothing: the board is released, then either the swap is undone or
// the turn ends with the chocolates found by the scan.
void GridObjectArray::finishFruitlessCheck(GridPointArray& chocolates, bool swapPending) {
    crushRunning = false;
    if (swapPending) {
        GridObject* from = grid[cellRow(swapFrom)][cellColumn(swapFrom)];
        GridObject* to = grid[cellRow(swapTo)][cellColumn(swapTo)];
        // The swap is undone before canCrushInOneStep runs below, so the search for a move sees
        // the restored board.
        changePosition(cellRow(swapFrom), cellColumn(swapFrom), cellRow(swapTo), cellColumn(swapTo));
        auto sendBack = [this](GridObject* cell, int zOrder) {
            if (!cell->fakeImage) return;
            gridLayer->reorderChild(cell->fakeImage, zOrder);
            cell->fakeImage->runAction(tp::Sequence::create(tp::MoveTo::create(0.2f, cell->tilePosition()),
                                                            tp::CallFunc::create([cell] { cell->removeFakeImage(); })));
        };
        sendBack(to, 5);
        sendBack(from, 6);
        playSound("sfx/negative_switch_sound1.mp3");
    } else {
        turnEnd(&chocolates);
    }
    if (canCrushInOneStep()) {
        idleTime = 0;
    } else if (!levelFinished) {
        showNoMovesBanner();
    }
}

// Slides a banner in, holds it, slides it out, then reshuffles the board.
void GridObjectArray::showNoMovesBanner() {
    const float top = tp::Director::getInstance()->getVisibleTop();
    tp::Sprite* banner = BoardSprites::fromFrame(getHengfuName());
    // The start lies above the visible top by 0.6 of the banner's height: for a height of 100 the
    // position is 60 above the edge. The exit returns to the same point.
    const tp::Vec2 start(kDesignCentreX, top + 0.6f * banner->getContentSize().height);
    banner->setPosition(start);
    addChild(banner, 99, kNoMovesBannerTag);
    if (tp::LabelBMFont* text = tp::LabelBMFont::create(localized("noAvailble"), "UI/labelBmfontWHITE.fnt")) {
        text->setColor(tp::Color3B(77, 41, 41));
        text->setPosition(banner->getContentSize().width / 2, banner->getContentSize().height / 2);
        banner->addChild(text, 99);
    }
    playSound("sfx/info_swoop_in1.mp3");
    banner->runAction(tp::Sequence::create(
        tp::EaseInOut::create(tp::MoveTo::create(0.3f, kDesignCentre), 2.0f), tp::DelayTime::create(1.0f),
        tp::CallFunc::create([this] { playSound("sfx/info_swoop_out1.mp3"); }), tp::MoveTo::create(0.3f, start),
        tp::RemoveSelf::create()));
    // 1.6 s is the banner's whole run: 0.3 in, 1.0 at rest and 0.3 out. Change these times
    // together, or the board recolours while the banner still covers it.
    scheduleOnce([this](float) { resetAllGrid(); }, 1.6f, "resetAllGrid");
}

// GridObject: a new piece entering at its create point and falling along its path.
//
// It starts as if it had already fallen (order - 1) cells from rest, so the
// pieces of one create point's queue follow each other a cell apart:
//   delay d0 = sqrt(152 (order - 1) / 1000) s, speed w = 1000 d0 points/s.
#include <cmath>
#include <vector>

#include "Classes/board/GridObject.h"
#include "Classes/board/GridObjectArray.h"
#include "Classes/board/KTDropAppear.h"
#include "Classes/board/KTDropMoveTo.h"
#include "Classes/board/KTDropTime.h"
#include "Classes/board/KTWayPoints.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Sprite.h"

namespace {

void hideClockUntil(tp::Sprite* picture, float seconds) {
    tp::Node* clock = picture->getChildByTag(GridObjectArray::kClockTag);
    if (!clock) return;
    clock->setVisible(false);
    clock->runAction(tp::Sequence::create(tp::DelayTime::create(seconds), tp::Show::create()));
}

}  // namespace

void GridObject::startAppear(int order, KTWayPoints* path, GridObjectArray* owner) {
    if (!objectImage || !owner || !path || path->empty()) return;
    if (order < 1) order = 1;
    tp::Sprite* picture = objectImage;
    const float d0 = dropTimeOfCells(order - 1);
    const float w = kDropGravity * d0;
    const float f1 = appearTime(w);
    const tp::Vec2 home = tilePosition();
    std::vector<tp::FiniteTimeAction*> steps;
    float total = 0;
    const std::size_t n = path->count();
    if (n > 1) {
        const float delay = d0 + owner->waveDelay(path->getPointAt(n - 2)->column());
        if (delay > 0) steps.push_back(tp::DelayTime::create(delay));
        steps.push_back(KTDropAppear::create(true, w));
        total = delay + f1;
        float v = w + kDropGravity * f1;
        hideClockUntil(picture, total);
        for (std::size_t k = n - 1; k >= 1; --k) {
            const KTPoint* from = path->getPointAt(k);
            const KTPoint* to = path->getPointAt(k - 1);
            const tp::Vec2 fromPos = owner->getCellPosition(from->row(), from->column());
            const tp::Vec2 toPos = owner->getCellPosition(to->row(), to->column());
            const GridObject* fromCell = owner->grid[from->row()][from->column()];
            if (fromCell->gridType & GRID_PASS_BEGIN) {
                // The copy sinks out of the entrance while the piece rises out of the exit.
                tp::Sprite* copy = tp::Sprite::createWithTexture(picture->getTexture(), tp::Rect(0, 0, kDropPieceWidth, kDropCellHeight));
                copy->setPosition(fromPos);
                if (total > 0) copy->setVisible(false);
                addChild(copy, 5);
                copy->runAction(tp::Sequence::create(tp::DelayTime::create(total), tp::Show::create(),
                                                     KTDropAppear::create(false, v), tp::RemoveSelf::create()));
                steps.push_back(tp::Place::create(toPos));
                steps.push_back(KTDropAppear::create(true, v));
                total += f1;
                v = kDropGravity * f1;
            } else if (from->column() == to->column()) {
                const float d = getDropTimeOfHeight(v, std::fabs(fromPos.y - toPos.y));
                steps.push_back(KTDropMoveTo::create(d, v, fromPos, toPos));
                v += kDropGravity * d;
                total += d;
            } else {
                const float d = getDropTimeOfHeight(v, kDropCellHeight * static_cast<float>(to->row() - from->row()));
                steps.push_back(tp::MoveTo::create(d, toPos));
                v += kDropGravity * d;
                total += d;
            }
        }
    } else {
        const float d1 = d0 + owner->waveDelay(path->getPointAt(0)->column());
        if (d1 > 0) steps.push_back(tp::DelayTime::create(d1));
        steps.push_back(KTDropAppear::create(true, w));
        // The slide's own length: a fixed 0.12 s would end the pass while a lone new
        // piece (0.39 s from rest) is still half in view, and the next check freezes it there.
        total = d1 + f1;
        hideClockUntil(picture, total);
    }
    steps.push_back(KTDropMoveTo::create(kDropHopSeconds, kDropHopSpeed, home, home));
    steps.push_back(tp::Place::create(home));
    total += kDropHopSeconds;
    picture->runAction(tp::Sequence::create(steps));
    owner->dropEndTime = std::max(owner->dropEndTime, total);
    owner->firstLandTime = std::min(owner->firstLandTime, owner->dropEndTime);
}

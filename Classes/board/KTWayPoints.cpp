#include "Classes/board/KTWayPoints.h"

#include <cfloat>
#include <cmath>

#include "Classes/board/BoardTypes.h"
#include "Classes/board/GridObjectArray.h"

namespace {

bool samePoint(const tp::Vec2& a, const tp::Vec2& b) {
    return std::fabs(a.x - b.x) <= FLT_EPSILON && std::fabs(a.y - b.y) <= FLT_EPSILON;
}

bool isPassCell(const KTAStar::Cells& cells, const KTPoint* node) {
    const KTAStar::Cell* cell = cells.at(node->row(), node->column());
    return cell && (cell->gridType & (GRID_PASS_BEGIN | GRID_PASS_END)) != 0;
}

}  // namespace

KTWayPoints* KTWayPoints::create() {
    auto* list = new KTWayPoints;
    return tp::createWith(list, true);
}

// Paths climb at most nine rows, so nine slots rarely grow.
KTWayPoints::KTWayPoints() { nodes_.reserve(9); }

KTWayPoints::~KTWayPoints() { clear(); }

void KTWayPoints::addPoint(KTPoint* node) {
    if (!node) return;
    node->retain();
    nodes_.push_back(node);
}

void KTWayPoints::insertPoint(KTPoint* node, std::size_t index) {
    if (!node) return;
    if (index > nodes_.size()) index = nodes_.size();
    node->retain();
    nodes_.insert(nodes_.begin() + static_cast<std::ptrdiff_t>(index), node);
}

void KTWayPoints::replacePointAt(std::size_t index, KTPoint* node) {
    if (!node || index >= nodes_.size()) return;
    tp::assignRetained(nodes_[index], node);
}

bool KTWayPoints::removePoint(KTPoint* node) {
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        if (nodes_[i] == node) {
            removePointAt(i);
            return true;
        }
    }
    return false;
}

void KTWayPoints::removePointAt(std::size_t index) {
    if (index >= nodes_.size()) return;
    KTPoint* node = nodes_[index];
    nodes_.erase(nodes_.begin() + static_cast<std::ptrdiff_t>(index));
    node->release();
}

void KTWayPoints::clear() {
    // Swap first: releasing a node must not see a half-emptied list.
    std::vector<KTPoint*> dropped;
    dropped.swap(nodes_);
    for (KTPoint* node : dropped) node->release();
}

KTPoint* KTWayPoints::isPointExist(KTPoint* node) const {
    if (!node) return nullptr;
    for (KTPoint* stored : nodes_) {
        if (samePoint(stored->getPoint(), node->getPoint())) return stored;
    }
    return nullptr;
}

void KTWayPoints::addPointBySort(KTPoint* node, bool sorted) {
    if (!node) return;
    if (sorted) {
        const float f = node->getFScore();
        for (std::size_t i = 0; i < nodes_.size(); ++i) {
            if (nodes_[i]->getFScore() >= f) {
                insertPoint(node, i);
                return;
            }
        }
    }
    addPoint(node);
}

namespace {

// Walk from the create-point end down: a and b are the last two kept points,
// d the steps already folded into the segment a-b. `isPass` says whether a
// node's cell is a pass-through, which always stays.
template <typename IsPass>
void foldStraightRuns(KTWayPoints& list, IsPass isPass) {
    if (list.count() <= 2) return;
    KTPoint* a = list.last();
    std::size_t bIndex = list.count() - 2;
    tp::Vec2 d;
    for (std::size_t i = list.count() - 2; i-- > 0;) {
        KTPoint* b = list.getPointAt(bIndex);
        KTPoint* c = list.getPointAt(i);
        const tp::Vec2 step = b->getPoint() - c->getPoint();
        if (samePoint(a->getPoint() - b->getPoint(), d + step)) {
            if (isPass(b)) continue;
            d += step;
            list.removePointAt(bIndex);
            bIndex = i;
        } else {
            d = tp::Vec2();
            a = b;
            bIndex = i;
        }
    }
}

}  // namespace

void KTWayPoints::optimize(const KTAStar::Cells& cells) {
    foldStraightRuns(*this, [&cells](const KTPoint* node) { return isPassCell(cells, node); });
}

// Reads the few cells of the path straight from the board rather than a snapshot of all 81.
void KTWayPoints::optimize(const GridObjectArray* board) {
    foldStraightRuns(*this, [board](const KTPoint* node) {
        const GridObject* cell = board ? board->cellAt(node->row(), node->column()) : nullptr;
        return cell && (cell->gridType & (GRID_PASS_BEGIN | GRID_PASS_END)) != 0;
    });
}

KTWayPoints* KTWayPoints::copy() const {
    KTWayPoints* list = create();
    for (KTPoint* node : nodes_) list->addPoint(node);
    return list;
}

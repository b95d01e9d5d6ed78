// KTWayPoints: an ordered list of search nodes. The path search uses it for its
// open list (kept sorted by F), its closed list, neighbour lists and the path
// it returns; the refill keeps copies of paths in the create points' queues.
#pragma once

#include <cstddef>
#include <vector>

#include "Classes/board/KTAStar.h"
#include "Classes/board/KTPoint.h"
#include "engine/base/Ref.h"

class GridObjectArray;

class KTWayPoints : public tp::Ref {
public:
    // Autoreleased and empty.
    static KTWayPoints* create();
    KTWayPoints();
    ~KTWayPoints() override;

    std::size_t count() const { return nodes_.size(); }
    bool empty() const { return nodes_.empty(); }
    // Null when `index` is past the end.
    KTPoint* getPointAt(std::size_t index) const { return index < nodes_.size() ? nodes_[index] : nullptr; }
    KTPoint* first() const { return getPointAt(0); }
    KTPoint* last() const { return nodes_.empty() ? nullptr : nodes_.back(); }

    // The list retains what it holds and releases what it drops.
    void addPoint(KTPoint* node);
    // `index` past the end appends.
    void insertPoint(KTPoint* node, std::size_t index);
    void replacePointAt(std::size_t index, KTPoint* node);
    // Drops this very node (not an equal point); false if it is not held.
    bool removePoint(KTPoint* node);
    void removePointAt(std::size_t index);
    void clear();

    // The stored node at the same cell as `node`, or null; scans from the front.
    KTPoint* isPointExist(KTPoint* node) const;
    // Unsorted: appends. Sorted: goes in front of the first node whose F is
    // greater or equal, so among equal F the newest comes first.
    void addPointBySort(KTPoint* node, bool sorted);

    // Keeps only the two ends of every run of equal steps (straight down, or
    // one diagonal); pass-through cells always stay, since the slide needs to
    // know where a piece sinks and where it comes out.
    void optimize(const KTAStar::Cells& cells);
    void optimize(const GridObjectArray* board);

    // A new list (autoreleased) holding the same nodes, so it outlives the next search.
    KTWayPoints* copy() const;

private:
    std::vector<KTPoint*> nodes_;  // retained
};

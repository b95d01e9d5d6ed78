/*
 * Turns the host's pointer events into dispatcher touches through a map from pointer to touch id.
 * A down adds an entry, a move only looks it up, and an up or a cancel removes it. cancelAll()
 * empties the map along with the dispatcher's touches, so a late move or up is then dropped.
 */
#include "host/common/MultiTouch.h"

#include <vector>

#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"

void MultiTouch::touch(Phase phase, long pointer, tp::Vec2 point) {
    tp::Director* director = tp::Director::getInstance();
    if (!director->areTouchesEnabled()) return;
    tp::TouchDispatcher* dispatcher = director->getTouchDispatcher();
    const std::vector<tp::Vec2> points{point};
    auto found = touches_.find(pointer);
    if (phase == Phase::Down) {
        if (found != touches_.end()) {
            dispatcher->touchesEnded({found->second}, points);
            // Erased before freeId() runs, so the id just ended can be given out again.
            touches_.erase(found);
        }
        const int id = freeId();
        touches_[pointer] = id;
        dispatcher->touchesBegan({id}, points);
        return;
    }
    if (found == touches_.end()) return;
    const std::vector<int> ids{found->second};
    if (phase == Phase::Move) {
        dispatcher->touchesMoved(ids, points);
        return;
    }
    // The erase invalidates `found`; the id was copied into `ids` beforehand.
    touches_.erase(found);
    if (phase == Phase::Up)
        dispatcher->touchesEnded(ids, points);
    else
        dispatcher->touchesCancelled(ids, points);
}

void MultiTouch::cancelAll() {
    tp::Director::getInstance()->getTouchDispatcher()->cancelAllTouches();
    touches_.clear();
}

int MultiTouch::touchIdOf(long pointer) const {
    auto found = touches_.find(pointer);
    return found == touches_.end() ? -1 : found->second;
}

int MultiTouch::freeId() const {
    // With ids 0 and 2 taken this returns 1; the finite map guarantees an end.
    for (int id = 0;; ++id) {
        bool used = false;
        for (const auto& entry : touches_) used = used || entry.second == id;
        if (!used) return id;
    }
}

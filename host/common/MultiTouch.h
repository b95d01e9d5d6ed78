// MultiTouch: several fingers (a phone's touch screen, a mouse beside them) as
// the board's multi-touch events, under the same rules as SingleFinger:
// - Nothing reaches the game while the director holds touches back (a
//   transition runs); a down, move or up then is dropped.
// - A down of a pointer that is already down first ends its touch in flight.
// - A move or an up of a pointer that is not down is dropped.
// Pointers are the host's own ids (any number, e.g. a browser's touch
// identifiers); each down pointer gets the smallest free touch id from 0, so a
// lone finger is touch 0 just as SingleFinger's is. Points are design points.
#pragma once

#include <cstddef>
#include <map>

#include "engine/base/Geometry.h"

class MultiTouch {
public:
    enum class Phase { Down, Move, Up, Cancel };

    void touch(Phase phase, long pointer, tp::Vec2 point);
    // Cancels every touch in flight (the page is hidden).
    void cancelAll();
    std::size_t downCount() const { return touches_.size(); }
    // The touch id a down pointer was given; -1 when it is not down.
    int touchIdOf(long pointer) const;

private:
    int freeId() const;

    std::map<long, int> touches_;  // pointer → touch id
};

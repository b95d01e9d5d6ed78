/*
 * Solves the fall law for time, taking the later of the quadratic's two roots.
 */
#include "Classes/board/KTDropTime.h"

#include <cmath>

#include "engine/base/Log.h"

float getDropTimeOfHeight(float startSpeed, float height) {
    const float radicand = startSpeed * startSpeed + 2 * kDropGravity * height;
    if (radicand < 0) {
        tp::logError("getDropTimeOfHeight: a fall of %g points from speed %g never arrives; 0 s used", height,
                     startSpeed);
        return 0;
    }
    // A hop from -100 over height 0 gives (100 + 100) / 1000 = 0.2 s, the return rather than the
    // start.
    return (std::sqrt(radicand) - startSpeed) / kDropGravity;
}

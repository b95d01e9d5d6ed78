// DelayTime.
#include "engine/actions/DelayTime.h"

namespace tp {

// A bare duration with no update of its own; its clone and its reverse are both equal waits.
DelayTime* DelayTime::create(float seconds) {
    auto* action = new DelayTime;
    return createWith(action, action->initWithDuration(seconds));
}

DelayTime* DelayTime::clone() const { return DelayTime::create(duration_); }
DelayTime* DelayTime::reverse() const { return DelayTime::create(duration_); }

}  // namespace tp

// DelayTime: waits, changing nothing (a gap in a Sequence).
#pragma once

#include "engine/actions/Action.h"

namespace tp {

class DelayTime : public ActionInterval {
public:
    // seconds.
    static DelayTime* create(float seconds);
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
};

}  // namespace tp

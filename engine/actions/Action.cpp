// Action, ActionInterval and ActionInstant bodies.
#include "engine/actions/Action.h"

#include "engine/actions/detail/Timing.h"

namespace tp {

// Keeps the clock of a timed action: starting sets its targets and zeroes the elapsed time, and
// each step adds dt and passes the elapsed share to update().
void Action::startWithTarget(Node* target) {
    originalTarget_ = target;
    target_ = target;
}

void Action::stop() { target_ = nullptr; }

bool ActionInterval::initWithDuration(float seconds) {
    setDuration(seconds > 0 ? seconds : 0);
    elapsed_ = 0;
    return true;
}

bool ActionInterval::isDone() const { return elapsed_ >= doneAt_; }

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    // The end sends exactly 1, however far the last dt overshot.
    if (isDone()) {
        update(1);
        return;
    }
    update(detail::clamp01(elapsed_ / duration_));
}

}  // namespace tp

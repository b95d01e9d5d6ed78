// Blink: toggles the node's visibility `times` times over the duration. Each
// blink is hidden for its first half and shown for its second; when the action
// stops (finished or not) the node gets back the visibility it had at start.
#pragma once

#include "engine/actions/Action.h"

namespace tp {

class Blink : public ActionInterval {
public:
    // duration in seconds.
    static Blink* create(float duration, unsigned times);
    bool initWithDuration(float duration, unsigned times);
    Blink* clone() const override;
    Blink* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    unsigned times_ = 1;
    bool originalVisible_ = true;
};

}  // namespace tp

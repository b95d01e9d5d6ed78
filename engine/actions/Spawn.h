// Spawn: runs its parts side by side, all started together; the duration is
// the longest part's. A part that is shorter ends (update(1), stop) on the
// frame its own time is up.
#pragma once

#include <vector>

#include "engine/actions/Action.h"

namespace tp {

class Spawn : public ActionInterval {
public:
    // Any number of parts; a null part fails the whole Spawn (null).
    static Spawn* create(const std::vector<FiniteTimeAction*>& parts);
    template <typename... Parts>
    static Spawn* create(FiniteTimeAction* first, Parts*... rest) {
        return create(std::vector<FiniteTimeAction*>{first, static_cast<FiniteTimeAction*>(rest)...});
    }
    ~Spawn() override;

    bool initWithParts(const std::vector<FiniteTimeAction*>& parts);
    Spawn* clone() const override;
    // Each part reversed and delayed so that all of them end together, as the
    // forward parts began together; null if a part has no reverse.
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    struct Part {
        FiniteTimeAction* action;  // retained
        bool running;              // started and not yet finished
    };
    std::vector<Part> parts_;
};

}  // namespace tp

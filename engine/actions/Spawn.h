// Spawn: runs its parts side by side, all started together; the duration is
// the longest part's. A part that is shorter ends (update(1), stop) on the
// frame its own time is up.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/actions/Action.h"

namespace tp {

class Spawn : public ActionInterval {
public:
    // Any number of parts; a null part fails the whole Spawn (null).
    static Spawn* create(const std::vector<FiniteTimeAction*>& parts) { return create(parts.data(), parts.size()); }
    static Spawn* create(FiniteTimeAction* const* parts, std::size_t count);
    // The parts listed are read in place, without a list of their own.
    template <typename... Parts>
    static Spawn* create(FiniteTimeAction* first, Parts*... rest) {
        FiniteTimeAction* const parts[] = {first, static_cast<FiniteTimeAction*>(rest)...};
        return create(parts, 1 + sizeof...(rest));
    }
    ~Spawn() override;

    bool initWithParts(const std::vector<FiniteTimeAction*>& parts) { return initWithParts(parts.data(), parts.size()); }
    bool initWithParts(FiniteTimeAction* const* parts, std::size_t count);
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

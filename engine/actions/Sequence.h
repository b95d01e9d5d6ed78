// Sequence: runs its parts one after another; the duration is their sum.
//
// Parts start when their turn comes (so a MoveTo measures from where the part
// before it left the node). When one frame jumps over several parts, each of
// them still starts, gets update(1) and stops, in order: a CallFunc between
// two parts fires on the frame whose time reaches its place, never skipped.
// Time only runs forward inside a Sequence; an easing that swings back below
// a part's start holds the part at its start.
#pragma once

#include <initializer_list>
#include <cstddef>
#include <vector>

#include "engine/actions/Action.h"

namespace tp {

class Sequence : public ActionInterval {
public:
    // Any number of parts, instant or zero-length ones included; a null part
    // fails the whole Sequence (null).
    static Sequence* create(const std::vector<FiniteTimeAction*>& parts) { return create(parts.data(), parts.size()); }
    static Sequence* create(FiniteTimeAction* const* parts, std::size_t count);
    // The parts listed are read in place, without a list of their own.
    template <typename... Parts>
    static Sequence* create(FiniteTimeAction* first, Parts*... rest) {
        FiniteTimeAction* const parts[] = {first, static_cast<FiniteTimeAction*>(rest)...};
        return create(parts, 1 + sizeof...(rest));
    }
    ~Sequence() override;

    bool initWithParts(const std::vector<FiniteTimeAction*>& parts) { return initWithParts(parts.data(), parts.size()); }
    bool initWithParts(FiniteTimeAction* const* parts, std::size_t count);
    Sequence* clone() const override;
    // The reversed parts in the opposite order; null if a part has no reverse.
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    std::size_t getPartCount() const { return parts_.size(); }

private:
    struct Part {
        FiniteTimeAction* action;  // retained
        float start;               // the sum of the parts before, seconds
        float reach;               // the time that counts as having reached its end
    };
    std::vector<Part> parts_;  // one list, so a Sequence costs one allocation
    std::size_t next_ = 0;                  // first part not finished yet
    bool nextStarted_ = false;
};

}  // namespace tp

// CallFunc.
#include "engine/actions/CallFunc.h"

namespace tp {

CallFunc* CallFunc::create(std::function<void()> function) {
    auto* action = new CallFunc;
    action->plain_ = std::move(function);
    return createWith(action, true);
}

CallFunc* CallFunc::create(std::function<void(Node*)> function) {
    auto* action = new CallFunc;
    action->withNode_ = std::move(function);
    return createWith(action, true);
}

CallFunc* CallFunc::clone() const {
    auto* action = new CallFunc;
    action->plain_ = plain_;
    action->withNode_ = withNode_;
    return createWith(action, true);
}

CallFunc* CallFunc::reverse() const { return clone(); }

void CallFunc::update(float t) {
    // The function may stop this action (and so clear target_): keep what it needs first.
    Node* target = target_;
    if (plain_) plain_();
    else if (withNode_) withNode_(target);
}

}  // namespace tp

// AllTouchesDelegate: hears every touch of an event at once (multi-touch), claims nothing.
#pragma once

#include <vector>

namespace tp {

class Touch;

class AllTouchesDelegate {
public:
    virtual ~AllTouchesDelegate() = default;
    // Each set holds the touches of one host event that reach this delegate; never empty.
    virtual void onTouchesBegan(const std::vector<Touch*>& touches) {}
    virtual void onTouchesMoved(const std::vector<Touch*>& touches) {}
    virtual void onTouchesEnded(const std::vector<Touch*>& touches) {}
    virtual void onTouchesCancelled(const std::vector<Touch*>& touches) {}
};

}  // namespace tp

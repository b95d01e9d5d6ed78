// TargetedTouchDelegate: hears touches one at a time and claims the ones it wants.
#pragma once

namespace tp {

class Touch;

class TargetedTouchDelegate {
public:
    virtual ~TargetedTouchDelegate() = default;
    // Return true to claim the touch: only a claimer hears its moves, end or cancel.
    virtual bool onTouchBegan(Touch* touch) = 0;
    virtual void onTouchMoved(Touch* touch) {}
    virtual void onTouchEnded(Touch* touch) {}
    virtual void onTouchCancelled(Touch* touch) {}
};

}  // namespace tp

// Animate.
#include "engine/actions/Animate.h"

#include <cmath>
#include <vector>

#include "engine/actions/Animation.h"
#include "engine/actions/detail/Timing.h"
#include "engine/base/Log.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/scene/Sprite.h"

namespace tp {

// Turns the action's progress into an index in the Animation's frame list and gives the sprite a
// new frame when that index changes. startWithTarget has to come before update, since it finds the
// sprite and resets shown_; stop puts the original frame back if the Animation asks for it and
// lets go of what the run held. On a target that is no sprite, update and stop leave the picture
// alone.
Animate* Animate::create(Animation* animation) {
    auto* action = new Animate;
    return createWith(action, action->initWithAnimation(animation));
}

Animate::~Animate() {
    if (originalFrame_) originalFrame_->release();
    if (animation_) animation_->release();
}

bool Animate::initWithAnimation(Animation* animation) {
    if (!animation) {
        TP_ASSERT(animation);
        return false;
    }
    assignRetained(animation_, animation);
    // The duration is read once, here: frames added to the Animation later do not lengthen this
    // action.
    return ActionInterval::initWithDuration(animation->getDuration());
}

// The Animation is copied as well, so adding frames to one action's Animation leaves the other's
// alone.
Animate* Animate::clone() const { return Animate::create(animation_->clone()); }

Animate* Animate::reverse() const {
    const std::vector<SpriteFrame*>& frames = animation_->getFrames();
    std::vector<SpriteFrame*> backwards(frames.rbegin(), frames.rend());
    return Animate::create(
        Animation::create(backwards, animation_->getDelayPerFrame(), animation_->getRestoreOriginalFrame()));
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    // −1 matches no index, so the first update of each run sets a frame, even frame 0.
    shown_ = -1;
    if (!sprite_) {
        logError("Animate: the target %s is not a sprite", target ? target->describe().c_str() : "(null)");
        return;
    }
    assignRetained(originalFrame_, sprite_->getSpriteFrame());
}

void Animate::stop() {
    // Comes first because the next two lines drop the retained frame and the sprite pointer it
    // needs.
    if (sprite_ && animation_->getRestoreOriginalFrame() && originalFrame_) sprite_->setSpriteFrame(originalFrame_);
    assignRetained(originalFrame_, static_cast<SpriteFrame*>(nullptr));
    sprite_ = nullptr;
    ActionInterval::stop();
}

void Animate::update(float t) {
    const std::vector<SpriteFrame*>& frames = animation_->getFrames();
    // An empty list must end here: the clamps below would turn its index into 0 and read past the
    // end.
    if (!sprite_ || !target_ || frames.empty()) return;
    const long count = static_cast<long>(frames.size());
    const float delay = animation_->getDelayPerFrame();
    // Frame k shows on the frame whose time reaches k × delay, with the usual slack.
    const float time = t * duration_;
    // With a delay of 0.1 and 4 frames, t = 0.5 gives time 0.2 and index 2; the tolerance keeps a
    // time just short of 0.2 from showing frame 1. A delay of 0 would divide by zero, so it goes
    // straight to the last frame.
    long index = delay > 0 ? static_cast<long>(std::floor((time + detail::timeTolerance(time)) / delay)) : count - 1;
    // At t = 1 the division gives count itself, one past the end.
    if (index >= count) index = count - 1;
    // An EaseBackIn around this action passes negative t.
    if (index < 0) index = 0;
    if (index == shown_) return;
    shown_ = index;
    sprite_->setSpriteFrame(frames[static_cast<std::size_t>(index)]);
}

}  // namespace tp

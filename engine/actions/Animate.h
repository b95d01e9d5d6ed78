// Animate: plays an Animation on a Sprite, frame k showing from k × delay
// seconds; the sprite keeps the last frame unless the Animation restores the
// original one. On a node that is not a Sprite it logs an error and does nothing.
#pragma once

#include "engine/actions/Action.h"

namespace tp {

class Animation;
class Sprite;
class SpriteFrame;

class Animate : public ActionInterval {
public:
    // Null without an animation.
    static Animate* create(Animation* animation);
    ~Animate() override;
    bool initWithAnimation(Animation* animation);
    Animation* getAnimation() const { return animation_; }

    Animate* clone() const override;
    // The frames in the opposite order.
    Animate* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    Animation* animation_ = nullptr;      // retained
    Sprite* sprite_ = nullptr;            // the target, while running
    SpriteFrame* originalFrame_ = nullptr;  // retained while running
    long shown_ = -1;                     // index of the frame on the sprite
};

}  // namespace tp

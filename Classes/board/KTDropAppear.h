// KTDropAppear: slides a piece sprite into its cell through the cell's top
// edge (entering) or out through its bottom edge (leaving) without moving the
// sprite: the texture window of the 70 x 76 picture shifts by the distance
// fallen, s = v tau + 500 tau^2, and rows outside the picture draw nothing.
//   entering: rectangle (0, 76 - s, 70, 76): nothing at s = 0, whole at s = 76
//   leaving:  rectangle (0, -s, 70, 76):     whole at s = 0, gone at s = 76
// It lasts the time to fall one cell from v, so it keeps pace with a piece
// falling beside it.
#pragma once

#include "engine/actions/Action.h"

namespace tp {
class Sprite;
}

class KTDropAppear : public tp::ActionInterval {
public:
    // startSpeed in points/s downwards; the duration is getDropTimeOfHeight(startSpeed, 76).
    static KTDropAppear* create(bool entering, float startSpeed);
    bool initWithSpeed(bool entering, float startSpeed);

    // The copy recomputes its duration from the stored speed.
    KTDropAppear* clone() const override;
    ~KTDropAppear() override = default;
    // A target that is not a sprite is logged; the steps then change nothing.
    void startWithTarget(tp::Node* target) override;
    void update(float t) override;

    bool isEntering() const { return entering_; }
    float getStartSpeed() const { return startSpeed_; }

protected:
    KTDropAppear() = default;

private:
    bool entering_ = true;
    float startSpeed_ = 0;
    tp::Sprite* sprite_ = nullptr;  // the target as a sprite, or null
};

// Touch: one finger on the screen, from its start until it lifts or is cancelled.
// Every location is in design points, y up.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace tp {

class Touch : public Ref {
public:
    Touch(int id, Vec2 location) : id_(id), location_(location), previous_(location), start_(location) {}

    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    // Where the touch was before its last move (its start until it moves).
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }

    // The host reports a new position: the current one becomes the previous one.
    void moveTo(Vec2 location) {
        previous_ = location_;
        location_ = location;
    }

private:
    int id_;
    Vec2 location_;
    Vec2 previous_;
    Vec2 start_;
};

}  // namespace tp

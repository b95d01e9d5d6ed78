// The small one-step actions: Place, Show, Hide and RemoveSelf.
// (CallFunc has its own file.)
#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

namespace tp {

// Sets the position (design points).
class Place : public ActionInstant {
public:
    static Place* create(Vec2 position);
    Place* clone() const override;
    void update(float t) override;

private:
    Vec2 position_;
};

class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override;
    ActionInstant* reverse() const override;
    void update(float t) override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override;
    ActionInstant* reverse() const override;
    void update(float t) override;
};

// Takes the target out of its parent (by default with cleanup, which stops
// the target's actions, this one included).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    RemoveSelf* clone() const override;
    void update(float t) override;

private:
    bool cleanup_ = true;
};

}  // namespace tp

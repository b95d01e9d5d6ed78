// Place, Show, Hide and RemoveSelf.
#include "engine/actions/InstantActions.h"

#include "engine/scene/Node.h"

namespace tp {

// Actions that do their whole work in a single write to the target and ignore t. The factories
// pass true to createWith because there is no init step here that could fail. Show and Hide
// reverse into each other, while Place and RemoveSelf define no reverse of their own.
Place* Place::create(Vec2 position) {
    auto* action = new Place;
    action->position_ = position;
    return createWith(action, true);
}

Place* Place::clone() const { return Place::create(position_); }

void Place::update(float t) {
    if (target_) target_->setPosition(position_);
}

Show* Show::create() { return createWith(new Show, true); }
Show* Show::clone() const { return Show::create(); }
ActionInstant* Show::reverse() const { return Hide::create(); }

void Show::update(float t) {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() { return createWith(new Hide, true); }
Hide* Hide::clone() const { return Hide::create(); }
ActionInstant* Hide::reverse() const { return Show::create(); }

void Hide::update(float t) {
    if (target_) target_->setVisible(false);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* action = new RemoveSelf;
    action->cleanup_ = cleanup;
    return createWith(action, true);
}

// Carries the cleanup choice over, so a copy does not fall back to the default of true.
RemoveSelf* RemoveSelf::clone() const { return RemoveSelf::create(cleanup_); }

void RemoveSelf::update(float t) {
    // The ActionManager still holds the target, so it outlives this call.
    if (target_) target_->removeFromParent(cleanup_);
}

}  // namespace tp

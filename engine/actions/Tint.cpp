// TintTo.
#include "engine/actions/Tint.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace tp {

namespace {

// Blends a node's colour from the one read at the start to the wanted one, with red, green and
// blue each going through mix. The result is rounded and held to 0 to 255, since a t beyond 1
// could otherwise wrap round in the uint8_t: from 200 to 250, t = 1.2 gives 260, held at 255.
uint8_t mix(uint8_t from, uint8_t to, float t) {
    const long value = std::lround(from + (static_cast<float>(to) - from) * t);
    return static_cast<uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
}

}  // namespace

TintTo* TintTo::create(float duration, Color3B color) {
    auto* action = new TintTo;
    return createWith(action, action->initWithDuration(duration, color));
}

bool TintTo::initWithDuration(float duration, Color3B color) {
    to_ = color;
    return ActionInterval::initWithDuration(duration);
}

TintTo* TintTo::clone() const { return TintTo::create(duration_, to_); }

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintTo::update(float t) {
    if (target_) target_->setColor(Color3B(mix(from_.r, to_.r, t), mix(from_.g, to_.g, t), mix(from_.b, to_.b, t)));
}

}  // namespace tp

// FadeTo, FadeIn and FadeOut: the node's own opacity (0 to 255) over time.
#pragma once

#include <cstdint>

#include "engine/actions/Action.h"

namespace tp {

// Fades from the opacity at start to `opacity`.
class FadeTo : public ActionInterval {
public:
    // duration in seconds.
    static FadeTo* create(float duration, uint8_t opacity);
    bool initWithDuration(float duration, uint8_t opacity);
    FadeTo* clone() const override;
    ActionInterval* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    uint8_t to_ = 255;
    uint8_t from_ = 255;
};

// Fades to fully opaque; the reverse is FadeOut.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
    ActionInterval* reverse() const override;
};

// Fades to fully transparent; the reverse is FadeIn.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
    ActionInterval* reverse() const override;
};

}  // namespace tp

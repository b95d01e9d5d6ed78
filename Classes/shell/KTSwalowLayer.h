// KTSwalowLayer: a dialog's curtain. A half-transparent colour layer, wider
// than any screen, that takes and swallows every touch it is offered, so
// nothing below a dialog reacts.
#pragma once

#include "engine/scene/LayerColor.h"

class KTSwalowLayer : public tp::LayerColor {
public:
    static constexpr int kTouchPriority = -999;

    static KTSwalowLayer* create(tp::Color4B color);

    void registerWithTouchDispatcher() override;
    bool onTouchBegan(tp::Touch* touch) override;

protected:
    KTSwalowLayer() = default;
};

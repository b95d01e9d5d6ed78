// FinaleTapLayer: a touch listener for the finale.
#include "Classes/board/FinaleTapLayer.h"

FinaleTapLayer* FinaleTapLayer::create(std::function<void()> onTap) {
    auto* layer = new FinaleTapLayer;
    const bool ok = layer->init();
    if (ok) {
        layer->onTap_ = std::move(onTap);
        layer->setTouchEnabled(true);
    }
    return tp::createWith(layer, ok);
}

void FinaleTapLayer::onTouchesBegan(const std::vector<tp::Touch*>& touches) {
    // Several fingers landing in one event still make one call; an event without touches, or a
    // layer without a callback, does nothing.
    if (!touches.empty() && onTap_) onTap_();
}

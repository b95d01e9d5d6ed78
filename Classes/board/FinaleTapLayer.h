// FinaleTapLayer: hears every touch that starts while a finished level's finale
// runs (the board itself takes none then) and tells the board, which hurries the
// rest of the finale. It swallows nothing and draws nothing.
#pragma once

#include <functional>
#include <vector>

#include "engine/scene/Layer.h"

class FinaleTapLayer : public tp::Layer {
public:
    // `onTap` runs once for each touch event that begins.
    static FinaleTapLayer* create(std::function<void()> onTap);

    void onTouchesBegan(const std::vector<tp::Touch*>& touches) override;

protected:
    FinaleTapLayer() = default;

private:
    std::function<void()> onTap_;
};

#include "Classes/shell/KTSwalowLayer.h"

#include "Classes/shell/DesignSize.h"
#include "engine/input/TouchDispatcher.h"

namespace {
// 1920 wide from x = -700: the 640-point design area with a wide margin on
// both sides, whatever the screen's shape.
constexpr float kWidth = 1920, kHeight = kDesignHeight, kLeft = -700;
}  // namespace

KTSwalowLayer* KTSwalowLayer::create(tp::Color4B color) {
    auto* layer = new KTSwalowLayer;
    if (!layer->initWithColor(color, kWidth, kHeight)) {
        delete layer;
        return nullptr;
    }
    layer->setPosition(kLeft, 0);
    layer->setTouchMode(tp::TouchMode::OneByOne);
    layer->setTouchEnabled(true);
    layer->autorelease();
    return layer;
}

void KTSwalowLayer::registerWithTouchDispatcher() {
    touchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool KTSwalowLayer::onTouchBegan(tp::Touch*) { return true; }

/*
 * Builds a card that covers the running scene until it is tapped, and tracks it in one file-level
 * pointer. init() sets that pointer, show() consults it so that no second card goes up over the
 * first, and the end of a touch or the destructor clears it.
 */
#include "host/common/InterstitialCard.h"

#include "Classes/shell/DesignSize.h"
#include "engine/director/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {
// Owns nothing; the destructor clears it, so a scene torn down with its card does not leave it
// dangling.
InterstitialCard* showing = nullptr;
}

InterstitialCard* InterstitialCard::create() {
    auto* card = new InterstitialCard;
    return tp::createWith(card, card->init());
}

bool InterstitialCard::init() {
    if (!Layer::init()) return false;
    // Wide enough to cover any screen shape around the design area.
    auto* shade = tp::LayerColor::create(tp::Color4B(20, 12, 30, 235), 3 * kDesignWidth, kDesignHeight);
    if (!shade) return false;
    // Three widths shifted left by one leave a spare width on each side: a 640-point design is
    // covered from -640 to 1280.
    shade->setPosition(-kDesignWidth, 0);
    addChild(shade);
    if (auto* picture = tp::Sprite::create("textures/start.jpg")) {
        picture->setPosition(kDesignCentre);
        picture->setScale(0.7f);
        addChild(picture, 1);
    }
    // The phone's host shows a real advertisement here; the desktop says what it stands for.
    if (auto* caption = tp::LabelTTF::create("Advertisement\ntap to close", "Arial", 36)) {
        caption->setPosition(kDesignCentreX, 140);
        addChild(caption, 2);
    }
    setTouchMode(tp::TouchMode::OneByOne);
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    showing = this;
    return true;
}

InterstitialCard::~InterstitialCard() {
    if (showing == this) showing = nullptr;
}

bool InterstitialCard::show() {
    tp::Scene* scene = tp::Director::getInstance()->getRunningScene();
    // A card already up counts as success, but no second one is added.
    if (!scene || showing) return scene != nullptr;
    InterstitialCard* card = create();
    if (!card) return false;
    scene->addChild(card, kZOrder);
    return true;
}

bool InterstitialCard::isShowing() { return showing != nullptr; }

bool InterstitialCard::onTouchBegan(tp::Touch*) { return true; }

void InterstitialCard::onTouchEnded(tp::Touch*) {
    // Cleared before the removal, which may destroy the card.
    if (showing == this) showing = nullptr;
    removeFromParent();
}

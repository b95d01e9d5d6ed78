/*
 * Gives a dialog its curtain, its widget tree and its way in and out. init must succeed before the
 * rest is used, as it clears the slide state and creates the curtain. setMoveIn sets moveIn, which
 * closeClick later reads to choose between sliding out and leaving at once.
 */
#include "Classes/shell/BaseUI.h"

#include "Classes/data/PlayData.h"
#include "Classes/shell/KTSwalowLayer.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/Ease.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Move.h"
#include "engine/actions/Sequence.h"
#include "engine/director/Director.h"
#include "engine/ui/LayoutReader.h"

namespace {
constexpr float kSlide = 0.2f;       // seconds for each leg of a slide
constexpr float kOvershoot = -20.0f;  // where the slide-in turns back
}  // namespace

bool BaseUI::init() {
    if (!UILayer::init()) return false;
    moveIn = false;
    moveInCallback_ = nullptr;
    setTouchMode(tp::TouchMode::OneByOne);
    setTouchPriority(kTouchPriority);
    curtain_ = KTSwalowLayer::create(tp::Color4B(0, 0, 0, 125));
    if (!curtain_) return false;
    // The negative z-order draws the curtain beneath the dialog's widgets.
    addChild(curtain_, kCurtainZOrder);
    return true;
}

BaseUI::~BaseUI() {
    // The curtain may outlive this layer for a moment in the pool; it must not
    // go on swallowing touches meanwhile.
    if (curtain_) curtain_->setTouchEnabled(false);
}

float BaseUI::offscreenX() {
    tp::Director* director = tp::Director::getInstance();
    // The origin counts too: one of 58 with a width of 524 puts the edge at 582.
    return director->getVisibleOrigin().x + director->getVisibleSize().width;
}

tp::Widget* BaseUI::loadLayout(const char* file) {
    tp::Widget* root = tp::LayoutReader::widgetFromFile(file);
    if (root) addWidget(root);
    return root;
}

void BaseUI::setMoveIn() {
    moveIn = true;
    setPosition(offscreenX(), 0);
    if (PlayData::reducedMotion()) {
        // No overshoot, and one leg only.
        runAction(tp::Sequence::create({
            tp::EaseInOut::create(tp::MoveTo::create(kSlide, tp::Vec2(0, 0)), 2),
            tp::CallFunc::create([this] { moveInCallback(); }),
        }));
        return;
    }
    runAction(tp::Sequence::create({
        tp::EaseInOut::create(tp::MoveTo::create(kSlide, tp::Vec2(kOvershoot, 0)), 2),
        tp::MoveTo::create(kSlide, tp::Vec2(0, 0)),
        tp::Place::create(tp::Vec2(0, 0)),
        tp::CallFunc::create([this] { moveInCallback(); }),
    }));
}

void BaseUI::moveInCallback() {
    // The call-back is optional, and a slide without one simply ends.
    if (moveInCallback_) moveInCallback_();
}

void BaseUI::closeClick() {
    if (!moveIn) {
        removeFromParent();
        return;
    }
    // Returns while the layer is still in the tree; RemoveSelf takes it out when the slide ends,
    // 0.2 seconds later.
    runAction(tp::Sequence::create({
        tp::EaseInOut::create(tp::MoveTo::create(kSlide, tp::Vec2(offscreenX(), 0)), 2),
        tp::RemoveSelf::create(),
    }));
}

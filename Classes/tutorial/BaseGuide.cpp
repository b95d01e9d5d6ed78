// BaseGuide: step marks in the store, the touch rule, the dark layer with its
// holes, target rectangles and the text box.
#include "Classes/tutorial/BaseGuide.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Classes/map/LevelDetailLayer.h"
#include "Classes/shell/DesignSize.h"
#include "Classes/shell/Localized.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/UIHelper.h"
#include "engine/ui/Widget.h"

namespace {

constexpr int kCirclePoints = 100;
// 100 steps of this size add up to 6.283186, one full turn, so this value and kCirclePoints must
// change together.
constexpr float kCircleStep = 0.06283186f;  // radians between two circle points
const tp::Color4F kHoleColour(0, 1, 0, 1);

}  // namespace

BaseGuide::~BaseGuide() = default;

bool BaseGuide::init() {
    if (!tp::Layer::init()) return false;
    setTouchMode(tp::TouchMode::OneByOne);
    setTouchEnabled(true);
    return true;
}

// The last argument makes a claimed touch stop here, which is what lets onTouchBegan() lock the
// screen by returning true.
void BaseGuide::registerWithTouchDispatcher() { touchDispatcher()->addTargetedDelegate(this, kPriority, true); }

// The result names both the stored mark and the text, so another format would lose the marks of
// finished steps as well as their texts.
std::string BaseGuide::stepKey(int step) { return "lead" + std::to_string(step); }

bool BaseGuide::isStepPassed(int step) {
    return tp::KeyValueStore::shared().getIntegerForKey(stepKey(step), 0) != 0;
}

void BaseGuide::rollbackStep(int step) {
    tp::KeyValueStore& store = tp::KeyValueStore::shared();
    store.setIntegerForKey(stepKey(step), 0);
    store.flush();
}

// Fails for a null guide as well as for a missing scene; in both cases nothing is added.
bool BaseGuide::addToRunningScene(BaseGuide* guide) {
    tp::Scene* scene = tp::Director::getInstance()->getRunningScene();
    if (!guide || !scene) {
        tp::logError("BaseGuide: no running scene to show a guide on");
        return false;
    }
    scene->addChild(guide, kZOrder);
    return true;
}

// The mark is stored before activeGuide() runs, so that the search for the next unfinished step
// already sees this one as done. The text box stays, and showDialogue() reuses it.
void BaseGuide::finishStep(int step, bool next) {
    tp::KeyValueStore& store = tp::KeyValueStore::shared();
    store.setIntegerForKey(stepKey(step), 1);
    store.flush();
    if (!next) {
        // This may free the guide, so the method returns without touching a member again.
        removeFromParent();
        return;
    }
    if (clipNode && clipNode->getParent()) clipNode->removeFromParent();
    // Both pointers are dropped together, since the stencil belongs to the removed clip node. A
    // null clipNode makes setHighlightRange() build a fresh dark layer without the old holes.
    clipNode = nullptr;
    stencilNode = nullptr;
    // A next step with nothing to point at must not keep the screen locked to old targets.
    restrictTouch = false;
    activeGuide();
}

// Leaves currentStep as it was and marks nothing. The next touch therefore finishes that earlier
// step again and gives activeGuide() another try at finding the target.
void BaseGuide::showNothing(const char* why) {
    tp::logError("BaseGuide: the target of %s is missing; nothing shown", why);
    restrictTouch = false;
}

bool BaseGuide::inHighlight(tp::Vec2 p) const {
    for (const tp::Rect& r : highlightRects)
        if (r.containsPoint(p)) return true;
    return false;
}

bool BaseGuide::onTouchBegan(tp::Touch* touch) {
    if (restrictTouch && !inHighlight(touch->getLocation())) return true;  // claimed, so nothing below sees it
    // Finishing may take the guide off the scene; keep it alive until the handler returns.
    retain();
    autorelease();
    finishStep(currentStep, true);
    return false;  // the tap also reaches the target below
}

// Only draws; highlightTarget() also records the touch area. The first call of a step builds the
// dark layer, and further calls cut more holes into the same one.
void BaseGuide::setHighlightRange(const tp::Rect& range, bool isRect) {
    if (!clipNode) {
        stencilNode = tp::DrawNode::create();
        clipNode = tp::ClippingNode::create(stencilNode);
        // Alpha 191 of 255 darkens the screen to about three quarters.
        clipNode->addChild(tp::LayerColor::create(tp::Color4B(0, 0, 0, 191)));
        addChild(clipNode, 1);
    }
    // The draw node stays at the origin and every shape is drawn where it
    // belongs, so a circle never moves the holes cut before it.
    if (isRect) {
        const tp::Vec2 corners[4] = {{range.minX(), range.minY()}, {range.maxX(), range.minY()},
                                     {range.maxX(), range.maxY()}, {range.minX(), range.maxY()}};
        stencilNode->drawPolygon(corners, 4, kHoleColour, 0, kHoleColour);
        return;
    }
    // Half the longer side: a 100 by 60 target gives radius 50, so the circle spans the width and
    // reaches 20 beyond the top and bottom.
    const float radius = std::max(range.size.width, range.size.height) / 2;
    const float cx = range.midX(), cy = range.midY();
    std::vector<tp::Vec2> points;
    points.reserve(kCirclePoints);
    for (int j = 0; j < kCirclePoints; ++j) {
        const float angle = static_cast<float>(j) * kCircleStep;
        points.emplace_back(cx + radius * std::cos(angle), cy + radius * std::sin(angle));
    }
    stencilNode->drawPolygon(points.data(), kCirclePoints, kHoleColour, 0, kHoleColour);
}

// A null item answers false, leaving pointAt() to handle the missing target. After true the guide
// may be freed, so the caller must return at once.
bool BaseGuide::leaveWhileLocked(const tp::Widget* item) {
    if (!item || item->isVisible()) return false;
    removeFromParent();
    return true;
}

// The origin comes from the unpadded size, so the extra 4 and 2 points lie to the right and on
// top. A 100 by 50 widget centred at (200, 300) gives origin (150, 275) and size 104 by 52.
tp::Rect BaseGuide::targetRectOf(const tp::Widget* widget) {
    const tp::Size size = widget->getContentSize();
    const tp::Vec2 centre = widget->convertToWorldSpace(tp::Vec2(size.width / 2, size.height / 2));
    // A little wider and taller than the widget, so the frame of the picture stays lit.
    return tp::Rect(centre.x - size.width / 2, centre.y - size.height / 2, size.width + 4, size.height + 2);
}

tp::Rect BaseGuide::targetRectOf(const tp::Node* node) {
    const tp::Rect box = node->getBoundingBox();
    const tp::Node* parent = node->getParent();
    // The bounding box is in the parent's coordinates, so the parent's transform takes it to world
    // space, not the node's own.
    return parent ? parent->nodeToWorldTransform().applyToRect(box) : box;
}

// One rectangle serves as both touch area and hole, so the two cannot drift apart. The pointer's
// static type picks the overload, and with it the way the rectangle is measured.
tp::Rect BaseGuide::highlightTarget(tp::Widget* widget, bool isRect) {
    const tp::Rect r = targetRectOf(widget);
    highlightRects.push_back(r);
    setHighlightRange(r, isRect);
    return r;
}

tp::Rect BaseGuide::highlightTarget(tp::Node* node, bool isRect) {
    const tp::Rect r = targetRectOf(node);
    highlightRects.push_back(r);
    setHighlightRange(r, isRect);
    return r;
}

// The box is made once, in the screen centre; later steps only change its label and leave it where
// it last stood. The step becomes current even when the box frame is missing, so a touch still
// marks the right one.
void BaseGuide::showDialogue(int step) {
    const std::string key = stepKey(step);
    const char* text = localized(key.c_str());
    if (dialogueBox) {
        if (auto* label = dynamic_cast<tp::LabelTTF*>(dialogueBox->getChildByTag(kTextTag))) label->setString(text);
    } else if (tp::Scale9Sprite* box = tp::Scale9Sprite::createWithSpriteFrameName("jiugongge.png")) {
        box->setContentSize(tp::Size(kBoxWidth, kBoxHeight));
        box->setPosition(kDesignCentreX, kScreenMiddleY);
        addChild(box, 3);
        dialogueBox = box;
        if (tp::LabelTTF* label = tp::LabelTTF::create(text, "Arial", 32, tp::Size(430, 180),
                                                       tp::TextHAlignment::Center, tp::TextVAlignment::Center)) {
            // Half of the 500 by 200 box. The 430 by 180 text area leaves margins of 35 at the
            // sides and 10 above and below, so these numbers depend on the box size.
            label->setPosition(250, 100);
            label->setColor(tp::Color3B(0, 0, 0));
            label->setTag(kTextTag);
            box->addChild(label);
        }
    } else {
        tp::logError("BaseGuide: the text box frame is missing; step %d shows no text", step);
    }
    restrictTouch = false;
    currentStep = step;
}

tp::Vec2 BaseGuide::boxCentreFor(const tp::Rect& target) {
    const float y = target.origin.y, h = target.size.height;
    // Both branches leave a gap of 60 plus half the box height, 100. An upper target at y 700 puts
    // the centre at 540, so the box ends at 640; a lower one at y 100 with height 80 puts it at
    // 340, so the box starts at 240. A target centred exactly on the middle counts as lower.
    const float centreY = y + h / 2 > kScreenMiddleY ? std::trunc(y - 160) : std::trunc(y + h + 60 + kBoxHeight / 2);
    return tp::Vec2(kDesignCentreX, centreY);
}

void BaseGuide::showDialogue(int step, const tp::Rect& target, bool restrict) {
    showDialogue(step);
    if (dialogueBox) dialogueBox->setPosition(boxCentreFor(target));
    // Set last, because the plain showDialogue() call above resets it to false.
    restrictTouch = restrict;
}

void BaseGuide::pointAt(int step, tp::Widget* target, bool restrict) {
    // Checked first, since measuring the target dereferences it.
    if (!target) return showNothing(stepKey(step).c_str());
    showDialogue(step, highlightTarget(target, true), restrict);
}

void BaseGuide::pointAt(int step, tp::Node* target, bool restrict) {
    if (!target) return showNothing(stepKey(step).c_str());
    showDialogue(step, highlightTarget(target, true), restrict);
}

tp::Widget* BaseGuide::detailWidget(const char* name) {
    LevelDetailLayer* dialog = LevelDetailLayer::getIns();
    // With no dialog open this is null, which pointAt() reports through showNothing().
    return dialog ? tp::UIHelper::seekWidgetByName(dialog, name) : nullptr;
}

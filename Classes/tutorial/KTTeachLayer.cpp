// KTTeachLayer: the step table, showing a step (text box, dark layer with
// holes or a circle, the hand), and the touch rule.
//
// The hand, one round of 1.8 s, four rounds:
//   0.0  wait at the start point
//   0.2  shown, pushed to the end point (0.6 s, easing in)
//   0.8  fades out (0.2 s)
//   1.0  back at the start, resting (0.8 s)
#include "Classes/tutorial/KTTeachLayer.h"

#include <cmath>
#include <vector>

#include "Classes/data/LeadInfo.h"
#include "Classes/data/PlayData.h"
#include "Classes/shell/Localized.h"
#include "Classes/web/KTHelper.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Scale9Sprite.h"

namespace {

const tp::Rect kWholeScreen(0, 0, 640, 1136);
// setRect draws no hole for this empty rectangle, and as a touch rectangle it matches no point.
const tp::Rect kNone;

constexpr int kHeroStep = 20;
// stepOf uses this as a step number, but onTouchBegan compares it with the counter, where 21 means
// that step 20 is on screen.
constexpr int kHammerStep = 21;
constexpr int kPassGroupStep = 23;  // the counter after step 22
constexpr int kHammerGroup = 7;
constexpr int kNoOverlayCounter = 24;  // after step 23 the screen stays clear

KTTeachLayer::Step rectStep(tp::Rect a, tp::Rect b, tp::Rect touch, int endsGroup = 0) {
    KTTeachLayer::Step s;
    s.holeA = a;
    s.holeB = b;
    s.touch = touch;
    s.endsGroup = endsGroup;
    return s;
}

KTTeachLayer::Step withHand(KTTeachLayer::Step s, tp::Vec2 from, tp::Vec2 to) {
    s.hand = true;
    s.handFrom = from;
    s.handTo = to;
    return s;
}

KTTeachLayer::Step circleStep(tp::Vec2 centre, float radius, tp::Rect touch) {
    KTTeachLayer::Step s;
    s.circle = true;
    s.centre = centre;
    s.radius = radius;
    s.touch = touch;
    return s;
}

float visibleBottom() { return tp::Director::getInstance()->getVisibleOrigin().y; }
float visibleTop() {
    tp::Director* director = tp::Director::getInstance();
    return director->getVisibleOrigin().y + director->getVisibleSize().height;
}

struct TextBox {
    tp::Vec2 centre;
    const char* figure;  // null for none
};

// The box is 500 × 200. A figure (150 × 150) stands in its right-hand part and
// the text keeps to the left of it, so the two never cover each other.
const tp::Size kBoxSize(500, 200);
// Centred here, a figure 150 wide spans x 340 to 490, while the text beside it ends at 20 + 315 =
// 335, which leaves a gap of 5.
const tp::Vec2 kFigureAt(415, 100);  // in the box's own points
const tp::Rect kTextArea(35, 10, 430, 180);
const tp::Rect kTextAreaBesideFigure(20, 10, 315, 180);

TextBox textBoxOf(int k) {
    switch (k) {
        case 1: return {{320, 400}, "lead1.png"};
        case 2: return {{320, 400}, "lead3.png"};
        case 3: return {{320, 750}, "lead2.png"};
        case 4: case 8: case 9: case 15: return {{320, 568}, nullptr};
        case 7: case 10: case 12: case 17: return {{320, 320}, nullptr};
        case 11: return {{320, 680}, nullptr};
        case 16: return {{320, 510}, nullptr};
        case 18: return {{360, 320}, nullptr};
        // Measured from the visible top, so the box keeps its distance on screens of other
        // heights. In step 22 the box reaches 100 above its centre, which leaves 50 points free
        // above it.
        case 21: return {{320, visibleTop() - 300}, nullptr};
        case 22: return {{320, visibleTop() - 150}, nullptr};
        case 23: case 24: return {{320, 200}, nullptr};
        default: return {{320, 400}, nullptr};
    }
}

}  // namespace

// Fills out with step k, or leaves it untouched and returns false for an unknown step. The board
// steps are laid out in cells 70 wide and 76 high, so a hole of 210 × 76 is three cells in a row
// and one of 70 × 228 three in a column. The hand runs between cell centres: in step 1 from 460 +
// 35 = 495 to 565, one cell to the right.
bool KTTeachLayer::stepOf(int k, Step& out) {
    using tp::Rect;
    using tp::Vec2;
    const float yB = visibleBottom();
    switch (k) {
        case 1: out = withHand(rectStep(Rect(460, 606, 70, 76), Rect(530, 530, 70, 228), Rect(460, 606, 70, 76)),
                               Vec2(495, 644), Vec2(565, 644)); break;
        case 2: out = withHand(rectStep(Rect(320, 606, 70, 76), Rect(250, 530, 210, 76), Rect(320, 606, 70, 76)),
                               Vec2(355, 644), Vec2(355, 568)); break;
        case 3: out = withHand(rectStep(Rect(110, 530, 70, 76), Rect(180, 378, 70, 228), Rect(110, 530, 70, 76)),
                               Vec2(145, 568), Vec2(215, 568)); break;
        case 4: out = rectStep(kNone, kNone, kWholeScreen, 1); break;
        case 5: out = withHand(rectStep(Rect(355, 681, 70, 76), Rect(425, 529, 70, 304), Rect(355, 681, 70, 76)),
                               Vec2(390, 719), Vec2(460, 719)); break;
        // The circle is centred on the cell that the hand leaves in step 7: 425 + 35 = 460 and 529
        // + 38 = 567.
        case 6: out = circleStep(Vec2(460, 567), 60, kWholeScreen); break;
        case 7: out = withHand(rectStep(Rect(425, 529, 70, 76), Rect(355, 453, 210, 76), Rect(425, 529, 70, 76)),
                               Vec2(460, 567), Vec2(460, 491)); break;
        case 8: out = rectStep(kNone, kNone, kWholeScreen, 2); break;
        case 9: out = rectStep(kNone, kNone, kWholeScreen); break;
        case 10: out = withHand(rectStep(Rect(216, 528, 280, 76), Rect(356, 452, 70, 228), Rect(426, 528, 70, 76)),
                                Vec2(461, 566), Vec2(391, 566)); break;
        case 11: out = withHand(rectStep(Rect(356, 452, 70, 76), Rect(286, 376, 210, 76), Rect(356, 376, 70, 152), 3),
                                Vec2(391, 490), Vec2(391, 414)); break;
        case 12: out = withHand(rectStep(Rect(216, 452, 70, 152), kNone, Rect(216, 528, 70, 76), 4),
                                Vec2(251, 566), Vec2(251, 490)); break;
        case 13: out = withHand(rectStep(Rect(182, 528, 350, 76), Rect(322, 604, 70, 76), Rect(322, 604, 70, 76)),
                                Vec2(357, 642), Vec2(357, 566)); break;
        case 14: out = withHand(rectStep(Rect(322, 528, 70, 152), kNone, Rect(322, 528, 70, 152)),
                                Vec2(357, 566), Vec2(357, 642)); break;
        case 15: out = rectStep(kNone, kNone, kWholeScreen, 5); break;
        case 16: out = circleStep(Vec2(255, 742), 80, kWholeScreen); break;
        case 17: out = rectStep(Rect(330, 436, 224, 84), kNone, kWholeScreen); break;
        case 18: out = rectStep(Rect(248, 546, 133, 165), kNone, kWholeScreen); break;
        case 19: out = rectStep(Rect(180, 166, 280, 94), kNone, kWholeScreen); break;
        case kHeroStep: {
            // The circle sits on the slot the hero bar gives hero 2.
            PlayData* data = PlayData::dataIfCreated();
            // Without player data, or with hero 2 not in the first slot, the second position is
            // used, 124 points further right. Both are measured from the visible bottom.
            const bool heroInFirstSlot = data && data->getHoleHero(1) == 2;
            out = heroInFirstSlot ? circleStep(Vec2(182, yB + 70), 80, Rect(150, yB + 20, 70, 105))
                                  : circleStep(Vec2(306, yB + 70), 80, Rect(270, yB + 20, 70, 105));
            break;
        }
        case kHammerStep: out = rectStep(Rect(200, 430, 225, 75), kNone, Rect(210, 440, 210, 65)); break;
        case 22: out = rectStep(Rect(144, 223, 360, 686), kNone, Rect(144, 223, 360, 686)); break;
        case 23: out = rectStep(Rect(118, 296, 425, 550), kNone, kNone); break;
        case 24: out = rectStep(kNone, kNone, kWholeScreen, 8); break;
        default: return false;
    }
    return true;
}

KTTeachLayer* KTTeachLayer::create() {
    auto* layer = new KTTeachLayer;
    return tp::createWith(layer, layer->init());
}

KTTeachLayer::~KTTeachLayer() = default;

bool KTTeachLayer::init() {
    if (!tp::Layer::init()) return false;
    setTouchMode(tp::TouchMode::OneByOne);
    setTouchEnabled(true);
    return true;
}

void KTTeachLayer::registerWithTouchDispatcher() {
    touchDispatcher()->addTargetedDelegate(this, kPriority, true);
}

void KTTeachLayer::removeTeach() {
    tp::Scene* scene = tp::Director::getInstance()->getRunningScene();
    if (scene && scene->getChildByTag(kTag)) scene->removeChildByTag(kTag);
}

void KTTeachLayer::handShow(tp::Node* node) {
    if (node) node->setOpacity(255);
}

// Builds the step that the counter names into this overlay, moves the counter on and swaps this
// overlay in for the current one. Call it once per overlay: a second call would stack another dark
// layer on the first, and groupEnd is not cleared here. The overlay keeps the counter's address
// and reads it again on each touch.
void KTTeachLayer::setLeadSeq(int& seq) {
    const int k = seq;
    // 0 is what a finished group leaves in the counter, so it is passed over quietly, unlike an
    // unknown positive step, which is logged.
    if (k <= 0) return;
    Step step;
    if (!stepOf(k, step)) {
        tp::logError("KTTeachLayer: no tutorial step %d; nothing shown", k);
        return;
    }
    initLeadUI(k);
    shownStep = k;
    if (step.circle) {
        setCircle(step.centre, step.radius, step.touch);
    } else {
        setRect(step.holeA, step.holeB, step.touch);
    }
    if (step.endsGroup > 0) {
        groupEnd = true;
        groupId = step.endsGroup;
    }
    if (step.hand) addHand(step.handFrom, step.handTo);
    KTHelper::postLead(k);
    leadSeqRef = &seq;
    // After step 5 the counter reads 6; after step 4, which ends group 1, it reads 0 and a further
    // call shows nothing.
    seq = groupEnd ? 0 : k + 1;
    // The old overlay has to go before this one is added, because both use kTag and the tag is how
    // removeTeach finds the overlay to remove.
    removeTeach();
    // Reached with step 23: the step is reported and the counter moves to 24, but the old overlay
    // is gone and this one is not added.
    if (seq == kNoOverlayCounter) return;
    if (tp::Scene* scene = tp::Director::getInstance()->getRunningScene()) scene->addChild(this, kTag, kTag);
}

void KTTeachLayer::initLeadUI(int k) {
    LeadInfo* info = PlayData::data()->getLeadInfo(k);
    // A step without a table entry or text still gets its dark layer and touch rule, just no box.
    if (!info || info->getText().empty()) return;
    const TextBox box = textBoxOf(k);
    tp::Scale9Sprite* frame = tp::Scale9Sprite::createWithSpriteFrameName("jiugongge.png");
    if (!frame) {
        tp::logError("KTTeachLayer: the text box frame is missing; step %d shows no box", k);
        return;
    }
    frame->setContentSize(kBoxSize);
    frame->setPosition(box.centre);
    addChild(frame, 3);
    tp::Sprite* figure = box.figure ? tp::Sprite::createWithSpriteFrameName(box.figure) : nullptr;
    if (figure) {
        figure->setPosition(kFigureAt);
        frame->addChild(figure, 0, kFigureTag);
    }
    // The choice follows the sprite, not the table, so the text takes the full width when the
    // figure's picture could not be made.
    const tp::Rect& area = figure ? kTextAreaBesideFigure : kTextArea;
    // The table holds a key into the string files, so a lesson speaks the device's language.
    if (tp::LabelTTF* label = tp::LabelTTF::create(localized(info->getText().c_str()), "Arial", 32, area.size,
                                                   tp::TextHAlignment::Center, tp::TextVAlignment::Center)) {
        label->setPosition(area.midX(), area.midY());
        label->setColor(tp::Color3B(0, 0, 0));
        frame->addChild(label, 1, kTextTag);
    }
}

void KTTeachLayer::setRect(const tp::Rect& a, const tp::Rect& b, const tp::Rect& touch) {
    tp::DrawNode* stencil = tp::DrawNode::create();
    stencil->setPosition(0, 0);
    for (const tp::Rect* hole : {&a, &b}) {
        // Steps built with kNone come through here; their empty rectangles must add no shape to
        // the stencil.
        if (hole->size.width <= 0) continue;
        const tp::Vec2 corners[4] = {{hole->minX(), hole->minY()}, {hole->maxX(), hole->minY()},
                                     {hole->maxX(), hole->maxY()}, {hole->minX(), hole->maxY()}};
        stencil->drawPolygon(corners, 4, tp::Color4F(0, 1, 0, 1), 0, tp::Color4F(0, 1, 0, 1));
    }
    clipNode = tp::ClippingNode::create(stencil);
    // An alpha of 191 out of 255 makes the layer about three quarters opaque, so the game stays
    // faintly visible beneath it.
    clipNode->addChild(tp::LayerColor::create(tp::Color4B(0, 0, 0, 191)));
    addChild(clipNode, 1);
    touchRect = touch;
}

void KTTeachLayer::setCircle(tp::Vec2 centre, float radius, const tp::Rect& touch) {
    tp::DrawNode* stencil = tp::DrawNode::create();
    // The stencil node stands at the centre, so the points below are offsets from it and need no
    // centre added.
    stencil->setPosition(centre);
    std::vector<tp::Vec2> points;
    points.reserve(100);
    for (int j = 0; j < 100; ++j) {
        // The factor is 2π / 100, so 100 points make one full turn: j = 0 gives (radius, 0) and j
        // = 25 gives about (0, radius).
        const float angle = static_cast<float>(j) * 0.06283186f;
        points.emplace_back(radius * std::cos(angle), radius * std::sin(angle));
    }
    stencil->drawPolygon(points.data(), static_cast<int>(points.size()), tp::Color4F(0, 1, 0, 1), 0,
                         tp::Color4F(0, 1, 0, 1));
    clipNode = tp::ClippingNode::create(stencil);
    clipNode->addChild(tp::LayerColor::create(tp::Color4B(0, 0, 0, 191)));
    addChild(clipNode, 1);
    touchRect = touch;
}

void KTTeachLayer::addHand(tp::Vec2 from, tp::Vec2 to) {
    tp::Sprite* hand = tp::Sprite::createWithSpriteFrameName("hand.png");
    if (!hand) {
        tp::logError("KTTeachLayer: the hand picture is missing");
        return;
    }
    // Puts the picture's top left corner on the point, so the hand hangs below and to the right of
    // the spot it shows.
    hand->setAnchorPoint(tp::Vec2(0, 1));
    hand->setPosition(from);
    addChild(hand, 9);
    // The fade leaves the hand invisible, so handShow must restore its opacity in each later
    // round. MoveTo runs to a fixed point; without Place the next round would start at the end
    // point and the hand would not move. The times add up to 0.2 + 0.6 + 0.2 + 0.8 = 1.8 s.
    auto* once = tp::Sequence::create(
        tp::DelayTime::create(0.2f), tp::CallFunc::create([this](tp::Node* node) { handShow(node); }),
        tp::EaseIn::create(tp::MoveTo::create(0.6f, to), 2.0f), tp::FadeOut::create(0.2f), tp::Place::create(from),
        tp::DelayTime::create(0.8f));
    hand->runAction(tp::Repeat::create(once, 4));
}

// Half-open, so a touch on the line between two cells belongs to one of them only.
bool KTTeachLayer::inTouchRect(tp::Vec2 p) const {
    // The size test makes an empty rectangle match nothing. With step 1's rectangle, x = 460 is
    // inside and x = 530 already belongs to the next cell.
    return touchRect.size.width > 0 && touchRect.size.height > 0 && p.x >= touchRect.minX() &&
           p.x < touchRect.maxX() && p.y >= touchRect.minY() && p.y < touchRect.maxY();
}

void KTTeachLayer::showNextStep() {
    // Hands on the board's own counter, not a copy, so the reference stays good when setLeadSeq
    // takes this overlay off the scene.
    if (KTTeachLayer* next = create()) next->setLeadSeq(*leadSeqRef);
}

// Returning true claims the touch and keeps it from the game; returning false lets it through.
// Rules that change the overlay come first and let their touch through, so the tap that moves the
// lesson on also reaches the game.
bool KTTeachLayer::onTouchBegan(tp::Touch* touch) {
    if (!leadSeqRef) return false;  // never shown, so never on screen
    // The rules below may take this overlay off the scene; keep it alive until they are done.
    retain();
    autorelease();
    // setLeadSeq has already moved the counter on, so s is one more than the step on screen, or 0
    // when that step ended its group.
    const int s = *leadSeqRef;
    const tp::Vec2 p = touch->getLocation();
    if (s == kHammerStep && inTouchRect(p)) {
        showNextStep();
        return false;
    }
    // Step 22 is on screen. Its table entry ends no group, so group 7 is reported as passed here,
    // once the touch lands in the highlighted area.
    if (s == kPassGroupStep && inTouchRect(p)) {
        removeFromParent();
        PlayData::data()->leadPassed(kHammerGroup);
        return false;
    }
    // A touch anywhere closes the group; the touch rectangle is not consulted, even for steps 11
    // and 12, which have a small one.
    if (groupEnd) {
        PlayData::data()->leadPassed(groupId);
        removeFromParent();
        return false;
    }
    // Steps 6 and 9 are on screen; they explain something and move on at a touch anywhere.
    if (s == 7 || s == 10) {
        showNextStep();
        return false;
    }
    return !inTouchRect(p);
}

// KTTeachLayer: one step of the first levels' lessons laid over the whole screen.
//
// The screen goes dark except for one or two highlighted rectangles or a
// circle; a text box (with an optional figure) and a pointing hand explain
// the move, and the step's touch rule decides which touches reach the game
// below. One overlay shows one step; the next step is a fresh overlay. The
// step counter belongs to the board, which lends it by reference.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

namespace tp {
class ClippingNode;
class Touch;
}  // namespace tp

class KTTeachLayer : public tp::Layer {
public:
    static constexpr int kTag = 9999;       // the running scene's child that is the current overlay
    static constexpr int kPriority = -9999;  // above every other touch handler of the game
    static constexpr int kTextTag = 333;    // the step's text label, a child of its box
    static constexpr int kFigureTag = 334;  // the guide figure in the box, when the step has one
    static constexpr int kFirstStep = 1;
    static constexpr int kLastStep = 24;

    // The geometry of one step in design points, origin bottom-left.
    struct Step {
        bool circle = false;
        tp::Rect holeA;       // rectangle steps; width 0 for none
        tp::Rect holeB;
        tp::Vec2 centre;      // circle steps
        float radius = 0;
        tp::Rect touch;       // touches inside pass to the game; width 0 passes none
        bool hand = false;
        tp::Vec2 handFrom;
        tp::Vec2 handTo;
        int endsGroup = 0;    // the group this step closes, 0 for none
    };
    // False for a step outside 1..24. Steps 20 to 22 depend on the visible area and the hero slots.
    static bool stepOf(int k, Step& out);

    // An empty overlay: no dark layer, group 0, no group end, touches on.
    static KTTeachLayer* create();
    ~KTTeachLayer() override;
    bool init() override;
    bool onTouchBegan(tp::Touch* touch) override;
    void registerWithTouchDispatcher() override;

    // Shows step `seq` (when 1..24) and moves the counter on: to 0 after a group's
    // last step, else to the next step. The counter must outlive this overlay.
    void setLeadSeq(int& seq);
    // Takes the current overlay off the running scene, if there is one.
    static void removeTeach();
    void handShow(tp::Node* node);

    const tp::Rect& getTouchRect() const { return touchRect; }
    bool isGroupEnd() const { return groupEnd; }
    int getGroupId() const { return groupId; }
    // The step this overlay shows (1..24), 0 before setLeadSeq shows one.
    int getStep() const { return shownStep; }
    tp::ClippingNode* getClipNode() const { return clipNode; }

protected:
    KTTeachLayer() = default;

private:
    void initLeadUI(int k);
    void setRect(const tp::Rect& a, const tp::Rect& b, const tp::Rect& touch);
    void setCircle(tp::Vec2 centre, float radius, const tp::Rect& touch);
    void addHand(tp::Vec2 from, tp::Vec2 to);
    bool inTouchRect(tp::Vec2 p) const;
    void showNextStep();

    bool groupEnd = false;
    int groupId = 0;
    int shownStep = 0;
    int* leadSeqRef = nullptr;
    tp::Rect touchRect;
    tp::ClippingNode* clipNode = nullptr;
};

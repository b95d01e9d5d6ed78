// BaseGuide: the base of the unlock guides, each a short run of numbered steps
// that points at one button or board cell when an item or special first opens.
//
// A step shows a darkened screen with its target cut out and a text box; a
// tap (on a highlighted target when the step is restricted) marks the step
// done under "lead<step>" in the shared key-value store and shows the next
// one, so a finished guide never comes back. Derived guides give the order of
// their steps in activeGuide() and what a restart forgets in rollbackGuide().
#pragma once

#include <string>
#include <vector>

#include "Classes/shell/DesignSize.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

namespace tp {
class ClippingNode;
class DrawNode;
class Node;
class Touch;
class Widget;
}  // namespace tp

class BaseGuide : public tp::Layer {
public:
    static constexpr int kZOrder = 99999;      // above every dialog of the running scene
    static constexpr int kPriority = -9999;    // offered touches before any game handler
    static constexpr int kTextTag = 333;       // the label inside the text box
    static constexpr float kBoxWidth = 500;
    static constexpr float kBoxHeight = 200;
    static constexpr float kScreenMiddleY = kDesignCentreY;  // targets above it get the box below them

    // Shows the next unfinished step, or takes the guide away when all are done.
    virtual void activeGuide() = 0;
    // Forgets the steps a restart must show again.
    virtual void rollbackGuide() = 0;

    ~BaseGuide() override;
    bool init() override;
    bool onTouchBegan(tp::Touch* touch) override;
    void registerWithTouchDispatcher() override;

    // The stored mark of a step, read with default 0, is non-zero.
    static bool isStepPassed(int step);
    // Stores 0 for the step and flushes.
    static void rollbackStep(int step);
    // The store key and the string key of a step: "lead<step>".
    static std::string stepKey(int step);

    // Stores the step as done; with `next` drops the dark layer and shows the
    // next step, without it takes the guide off its parent.
    void finishStep(int step, bool next);
    // The step's text in the box, made current; any touch finishes it.
    void showDialogue(int step);
    // The same with the box placed away from `target`; `restrict` limits the
    // finishing touch to the highlighted targets.
    void showDialogue(int step, const tp::Rect& target, bool restrict);
    // The box centre for a target (world points, y up): below targets in the
    // upper half, above the others.
    static tp::Vec2 boxCentreFor(const tp::Rect& target);

    // Cuts the target out of the dark layer and remembers it as a touch area.
    tp::Rect highlightTarget(tp::Widget* widget, bool isRect);
    tp::Rect highlightTarget(tp::Node* node, bool isRect);
    // Cuts a rectangle (isRect) or the circle inside it out of the dark layer.
    void setHighlightRange(const tp::Rect& range, bool isRect);

    // The rectangle a widget or node takes on screen, as highlightTarget sees it.
    static tp::Rect targetRectOf(const tp::Widget* widget);
    static tp::Rect targetRectOf(const tp::Node* node);

    const std::vector<tp::Rect>& getHighlightRects() const { return highlightRects; }
    int getCurrentStep() const { return currentStep; }
    bool isRestrictTouch() const { return restrictTouch; }
    tp::ClippingNode* getClipNode() const { return clipNode; }
    tp::Node* getDialogueBox() const { return dialogueBox; }

protected:
    BaseGuide() = default;
    // Adds a made guide to the running scene; false (and an error line) without one.
    static bool addToRunningScene(BaseGuide* guide);
    // A step whose target is missing: nothing is shown and any touch goes on.
    void showNothing(const char* why);
    // Highlights the target as a rectangle and shows the step's text away from
    // it; a null target shows nothing.
    void pointAt(int step, tp::Widget* target, bool restrict);
    void pointAt(int step, tp::Node* target, bool restrict);
    // A widget of the open level detail dialog by name, or null.
    static tp::Widget* detailWidget(const char* name);
    // True, and the guide leaves with its step undone, when the HUD hides the
    // item (its slot is still locked): a guide over a padlock would be marked
    // done by a tap on nothing, and never show once the item is there.
    bool leaveWhileLocked(const tp::Widget* item);

private:
    bool inHighlight(tp::Vec2 p) const;

    std::vector<tp::Rect> highlightRects;
    tp::ClippingNode* clipNode = nullptr;
    tp::DrawNode* stencilNode = nullptr;
    int currentStep = 0;
    tp::Node* dialogueBox = nullptr;
    bool restrictTouch = false;
};

// ActionRunner: what a node asks of whoever runs its actions (the ActionManager
// of engine/actions, which sits above this module and implements it), so the
// scene graph runs actions without knowing how they are stepped.
#pragma once

#include <cstddef>

namespace tp {

class Action;
class Node;

class ActionRunner {
public:
    virtual ~ActionRunner() = default;

    // Retains the action and the target and starts the action; `paused` applies
    // when the target has no actions yet.
    virtual void addAction(Action* action, Node* target, bool paused) = 0;
    virtual void removeAllActionsFromTarget(Node* target) = 0;
    virtual void removeAction(Action* action) = 0;
    // The first action with this tag.
    virtual void removeActionByTag(int tag, Node* target) = 0;
    virtual void removeAllActionsByTag(int tag, Node* target) = 0;
    virtual Action* getActionByTag(int tag, const Node* target) const = 0;
    virtual std::size_t getNumberOfRunningActionsInTarget(const Node* target) const = 0;
    virtual void pauseTarget(Node* target) = 0;
    virtual void resumeTarget(Node* target) = 0;
};

}  // namespace tp

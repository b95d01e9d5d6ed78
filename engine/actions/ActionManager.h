// ActionManager: runs the actions of every node, once a frame, in the order
// they were added. Safe against actions that add, stop or remove actions (or
// their own target) while they run.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace tp {

class Action;
class Node;

class ActionManager {
public:
    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Retains the action and the target, starts the action on the target.
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    // The first action with this tag.
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    std::size_t getNumberOfRunningActions() const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    // dt in seconds.
    void update(float dt);

private:
    struct Entry;
    Entry* find(const Node* target) const;
    void dropEntryIfEmpty(Node* target);

    std::vector<Entry*> entries_;                  // in order of first action
    std::unordered_map<const Node*, Entry*> byTarget_;
    Entry* current_ = nullptr;                     // the entry being stepped
    bool currentSalvaged_ = false;
};

}  // namespace tp

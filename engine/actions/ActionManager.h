// ActionManager: runs the actions of every node, once a frame, in the order
// they were added. Safe against actions that add, stop or remove actions (or
// their own target) while they run: removed actions are stopped at once but a
// stepping action and its target stay alive until the step returns.
//
// An action added while update runs is first stepped on the next frame.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/scene/ActionRunner.h"

namespace tp {

class Action;
class Node;

class ActionManager : public ActionRunner {
public:
    ActionManager() = default;
    ~ActionManager() override;
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Retains the action and the target, starts the action on the target.
    // `paused` applies when the target has no actions yet; else the target
    // keeps its state. An action already running somewhere is refused.
    void addAction(Action* action, Node* target, bool paused) override;
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target) override;
    void removeAction(Action* action) override;
    // The first action with this tag.
    void removeActionByTag(int tag, Node* target) override;
    void removeAllActionsByTag(int tag, Node* target) override;
    Action* getActionByTag(int tag, const Node* target) const override;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const override;
    std::size_t getNumberOfRunningActions() const;
    void pauseTarget(Node* target) override;
    void resumeTarget(Node* target) override;
    bool isTargetPaused(const Node* target) const;

    // dt in seconds.
    void update(float dt);

private:
    struct Entry {
        Node* target;
        std::vector<Action*> actions;  // null: removed, waiting for compaction
        bool paused;
    };
    Entry* find(const Node* target) const;
    // Clears one slot: stops and releases the action.
    void detach(Entry& entry, std::size_t index);
    // Drops empty slots and entries, once no update or removal is under way.
    void compact();
    void keepScratch(std::vector<Entry*>& dead);

    std::vector<Entry*> entries_;  // in order of first action
    // Entries whose target has no action left, kept with their list's storage for the
    // next target: a turn starts and ends the actions of hundreds of pieces.
    std::vector<Entry*> spare_;
    static constexpr std::size_t kSpareEntries = 256;
    // compact()'s list of emptied entries, kept for its storage: nearly every frame
    // ends an action somewhere. A nested compact() finds it taken and makes its own.
    std::vector<Entry*> deadScratch_;
    std::unordered_map<const Node*, Entry*> byTarget_;
    int busy_ = 0;                 // depth of update / removal calls in progress
    bool dirty_ = false;
};

}  // namespace tp

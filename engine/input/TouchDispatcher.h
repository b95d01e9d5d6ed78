// TouchDispatcher: hands the host's touches to the delegates, in priority order.
//
// Rules:
// - A lower priority number is offered a touch first; equal priorities go in
//   order of registration. Targeted and all-touches delegates share one order.
// - When a touch begins, each targeted delegate in turn may claim it; a
//   swallowing claimer keeps it from every delegate after it. An all-touches
//   delegate hears every began touch that reaches it.
// - A delegate hears a touch's moves, end and cancel only if it claimed (or,
//   for all-touches, heard) the touch's start, so nobody sees half a gesture.
// - Adding a delegate while dispatching takes effect when the dispatch ends.
//   Removing one takes effect at once for calls (it may be destroyed right
//   after) and the list is tidied when the dispatch ends.
// Locations are in design points, y up.
#pragma once

#include <map>
#include <vector>

#include "engine/base/Geometry.h"

namespace tp {

class AllTouchesDelegate;
class TargetedTouchDelegate;
class Touch;

class TouchDispatcher {
public:
    TouchDispatcher() = default;
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    // Adding a delegate that is already registered replaces its priority and flag.
    void addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallowsTouches);
    void addAllTouchesDelegate(AllTouchesDelegate* delegate, int priority);
    // Unknown delegates are ignored.
    void removeDelegate(TargetedTouchDelegate* delegate);
    void removeDelegate(AllTouchesDelegate* delegate);
    void removeAllDelegates();
    bool isRegistered(const TargetedTouchDelegate* delegate) const;
    bool isRegistered(const AllTouchesDelegate* delegate) const;

    // Host entry points: one host event, ids[i] at points[i] (design points).
    void touchesBegan(const std::vector<int>& ids, const std::vector<Vec2>& points);
    void touchesMoved(const std::vector<int>& ids, const std::vector<Vec2>& points);
    void touchesEnded(const std::vector<int>& ids, const std::vector<Vec2>& points);
    void touchesCancelled(const std::vector<int>& ids, const std::vector<Vec2>& points);
    // Cancels every touch in flight (the app goes to the background, a reset).
    void cancelAllTouches();

    std::size_t activeTouchCount() const { return active_.size(); }

private:
    enum class Phase { Began, Moved, Ended, Cancelled };

    struct Handler {
        TargetedTouchDelegate* targeted;
        AllTouchesDelegate* all;
        int priority;
        bool swallows;
        unsigned order;  // registration order among equal priorities
        bool removed;
    };
    struct Active {
        Touch* touch;
        // The handlers (by order number) that heard this touch begin.
        std::vector<unsigned> hearers;
    };

    void add(Handler handler);
    void remove(const void* delegate, bool targeted);
    void dispatch(Phase phase, const std::vector<int>& ids, const std::vector<Vec2>& points);
    void dispatchBegan(const std::vector<Touch*>& touches);
    void dispatchFollowUp(Phase phase, const std::vector<Touch*>& touches);
    void finishDispatch();
    const Handler* findLive(const void* delegate, bool targeted) const;

    std::vector<Handler> handlers_;  // kept sorted by (priority, order)
    std::vector<Handler> pending_;   // added while dispatching
    std::map<int, Active> active_;   // touches in flight by host id
    unsigned nextOrder_ = 0;
    int dispatching_ = 0;
};

}  // namespace tp

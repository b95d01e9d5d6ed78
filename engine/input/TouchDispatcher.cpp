/*
 * Turns one host event into calls on the registered delegates. The public touch calls go through
 * dispatch, which finds or makes a Touch per id in active_, holds an extra reference on it, and
 * passes the set to dispatchBegan or dispatchFollowUp. dispatchBegan records the order numbers of
 * the handlers that took a touch, and dispatchFollowUp uses them to choose who hears the rest.
 * While dispatching_ is above zero, handlers_ is not resized: adds wait in pending_ and removals
 * set a flag, until the outermost dispatch calls finishDispatch.
 */
#include "engine/input/TouchDispatcher.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/input/AllTouchesDelegate.h"
#include "engine/input/TargetedTouchDelegate.h"
#include "engine/input/Touch.h"

namespace tp {

namespace {

// Strict order for the list: lower priority first, then the lower order number. For example (0, 7)
// goes before (1, 2), and (1, 2) before (1, 5).
bool before(int priorityA, unsigned orderA, int priorityB, unsigned orderB) {
    return priorityA != priorityB ? priorityA < priorityB : orderA < orderB;
}

void eraseTouch(std::vector<Touch*>& touches, Touch* touch) {
    touches.erase(std::remove(touches.begin(), touches.end(), touch), touches.end());
}

}  // namespace

// Gives back the reference active_ holds on each touch still in flight; no delegate is told of a
// cancel here.
TouchDispatcher::~TouchDispatcher() {
    for (auto& entry : active_) entry.second.touch->release();
}

// --- registration -------------------------------------------------------------

void TouchDispatcher::addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallowsTouches) {
    if (!delegate) return;
    add(Handler{delegate, nullptr, priority, swallowsTouches, 0, false});
}

void TouchDispatcher::addAllTouchesDelegate(AllTouchesDelegate* delegate, int priority) {
    if (!delegate) return;
    add(Handler{nullptr, delegate, priority, false, 0, false});
}

void TouchDispatcher::add(Handler handler) {
    // The address is compared within one kind only, so an object that is both kinds of delegate
    // can hold two independent registrations.
    const void* key = handler.targeted ? static_cast<const void*>(handler.targeted) : handler.all;
    const bool targeted = handler.targeted != nullptr;
    if (dispatching_ > 0) {
        // The list is being walked: queue it, replacing an earlier queued entry.
        pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                      [&](const Handler& h) {
                                          return (targeted ? static_cast<const void*>(h.targeted)
                                                           : static_cast<const void*>(h.all)) == key;
                                      }),
                       pending_.end());
        // Takes effect when finishDispatch passes it to add again; until then an existing
        // registration goes on with its old priority and flag.
        pending_.push_back(handler);
        return;
    }
    auto existing = std::find_if(handlers_.begin(), handlers_.end(), [&](const Handler& h) {
        return !h.removed && (targeted ? static_cast<const void*>(h.targeted) : h.all) == key;
    });
    if (existing != handlers_.end()) {
        // Keeps its place among equal priorities and the touches it is following.
        handler.order = existing->order;
        handlers_.erase(existing);
    } else {
        handler.order = nextOrder_++;
    }
    // Finds the first entry that must come after the new one, or the end. With (0, 1), (0, 2), (5,
    // 0) in the list, a new handler of priority 0 and order 3 goes in before (5, 0).
    auto at = std::find_if(handlers_.begin(), handlers_.end(), [&](const Handler& h) {
        return before(handler.priority, handler.order, h.priority, h.order);
    });
    handlers_.insert(at, handler);
}

void TouchDispatcher::removeDelegate(TargetedTouchDelegate* delegate) { remove(delegate, true); }

void TouchDispatcher::removeDelegate(AllTouchesDelegate* delegate) { remove(delegate, false); }

void TouchDispatcher::remove(const void* delegate, bool targeted) {
    if (!delegate) return;
    auto matches = [&](const Handler& h) {
        return targeted ? static_cast<const void*>(h.targeted) == delegate : static_cast<const void*>(h.all) == delegate;
    };
    // A queued add is dropped as well, so an add followed by a remove within one dispatch leaves
    // the delegate unregistered.
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(), matches), pending_.end());
    for (Handler& h : handlers_) {
        // A flag instead of an erase keeps the indexes valid in the loops of dispatchBegan and
        // dispatchFollowUp.
        if (matches(h)) h.removed = true;
    }
    if (dispatching_ == 0) finishDispatch();
}

// Touches in flight stay in active_, and nextOrder_ is not reset: a handler added later gets a
// fresh number, so it cannot inherit a gesture that began before it.
void TouchDispatcher::removeAllDelegates() {
    pending_.clear();
    for (Handler& h : handlers_) h.removed = true;
    if (dispatching_ == 0) finishDispatch();
}

const TouchDispatcher::Handler* TouchDispatcher::findLive(const void* delegate, bool targeted) const {
    auto matches = [&](const Handler& h) {
        return targeted ? static_cast<const void*>(h.targeted) == delegate : static_cast<const void*>(h.all) == delegate;
    };
    // A newly queued delegate counts as registered even though it is not called until the dispatch
    // ends.
    for (const Handler& h : pending_) {
        if (matches(h)) return &h;
    }
    for (const Handler& h : handlers_) {
        if (!h.removed && matches(h)) return &h;
    }
    return nullptr;
}

bool TouchDispatcher::isRegistered(const TargetedTouchDelegate* delegate) const {
    return delegate && findLive(delegate, true);
}

bool TouchDispatcher::isRegistered(const AllTouchesDelegate* delegate) const {
    return delegate && findLive(delegate, false);
}

// Must run with dispatching_ at zero: it resizes handlers_, and add would otherwise queue the
// entries again. A delegate removed and added back within one dispatch gets a new order number
// here, so it no longer follows its old touches.
void TouchDispatcher::finishDispatch() {
    handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(), [](const Handler& h) { return h.removed; }),
                    handlers_.end());
    std::vector<Handler> queued;
    queued.swap(pending_);
    for (const Handler& h : queued) add(h);
}

// --- host entry points --------------------------------------------------------

void TouchDispatcher::touchesBegan(const std::vector<int>& ids, const std::vector<Vec2>& points) {
    dispatch(Phase::Began, ids, points);
}

void TouchDispatcher::touchesMoved(const std::vector<int>& ids, const std::vector<Vec2>& points) {
    dispatch(Phase::Moved, ids, points);
}

void TouchDispatcher::touchesEnded(const std::vector<int>& ids, const std::vector<Vec2>& points) {
    dispatch(Phase::Ended, ids, points);
}

void TouchDispatcher::touchesCancelled(const std::vector<int>& ids, const std::vector<Vec2>& points) {
    dispatch(Phase::Cancelled, ids, points);
}

// Copies ids and positions first, since dispatch erases from active_. Passing the current location
// makes moveTo set the previous one equal to it, so getDelta is zero in the cancel call-backs.
void TouchDispatcher::cancelAllTouches() {
    std::vector<int> ids;
    std::vector<Vec2> points;
    for (const auto& entry : active_) {
        ids.push_back(entry.first);
        points.push_back(entry.second.touch->getLocation());
    }
    if (!ids.empty()) dispatch(Phase::Cancelled, ids, points);
}

void TouchDispatcher::dispatch(Phase phase, const std::vector<int>& ids, const std::vector<Vec2>& points) {
    if (ids.size() != points.size()) {
        logError("touch: %zu ids but %zu positions in one event; extra entries ignored", ids.size(), points.size());
    }
    const std::size_t count = std::min(ids.size(), points.size());

    if (phase == Phase::Began) {
        // A host that reports a start for a finger still down lost its end: finish the old touch first.
        std::vector<int> stale;
        std::vector<Vec2> stalePoints;
        for (std::size_t i = 0; i < count; ++i) {
            auto it = active_.find(ids[i]);
            if (it != active_.end()) {
                stale.push_back(ids[i]);
                stalePoints.push_back(it->second.touch->getLocation());
            }
        }
        // This inner dispatch erases the old entries, which frees their ids for the loop below.
        if (!stale.empty()) dispatch(Phase::Cancelled, stale, stalePoints);
    }

    // Held for the whole dispatch, so a handler that cancels everything cannot free them under us.
    std::vector<Touch*> touches;
    // A repeated id counts once and its first position wins: ids {3, 3} with two points begin, or
    // move, one touch at the first point.
    for (std::size_t i = 0; i < count; ++i) {
        if (phase == Phase::Began) {
            if (active_.count(ids[i])) continue;  // the same id twice in one event
            auto* touch = new Touch(ids[i], points[i]);
            // The reference from new belongs to active_; the retain below is the one this dispatch
            // gives back at its end.
            active_[ids[i]] = Active{touch, {}};
            touch->retain();
            touches.push_back(touch);
        } else {
            auto it = active_.find(ids[i]);
            if (it == active_.end()) continue;  // a touch we never saw begin
            Touch* touch = it->second.touch;
            if (std::find(touches.begin(), touches.end(), touch) != touches.end()) continue;
            // Ended and Cancelled update the position too: a finger last at (10, 10) that lifts at
            // (12, 10) reports a delta of (2, 0).
            touch->moveTo(points[i]);
            touch->retain();
            touches.push_back(touch);
        }
    }
    if (touches.empty()) return;

    // A counter, not a flag: a delegate may call back into the dispatcher, and only the outermost
    // dispatch may tidy the list.
    ++dispatching_;
    if (phase == Phase::Began) {
        dispatchBegan(touches);
    } else {
        dispatchFollowUp(phase, touches);
    }
    --dispatching_;

    if (phase == Phase::Ended || phase == Phase::Cancelled) {
        for (Touch* touch : touches) {
            auto it = active_.find(touch->getId());
            // During the calls this touch may have been cancelled, or a new one begun under the
            // same id. Comparing pointers leaves the newer entry alone and prevents a second
            // release; the reference held here keeps the address from being reused.
            if (it != active_.end() && it->second.touch == touch) {
                active_.erase(it);
                touch->release();
            }
        }
    }
    for (Touch* touch : touches) touch->release();
    if (dispatching_ == 0) finishDispatch();
}

void TouchDispatcher::dispatchBegan(const std::vector<Touch*>& touches) {
    std::vector<Touch*> remaining = touches;
    // Records a claim only while the touch is in flight: if a delegate cancels everything inside
    // onTouchBegan, the entry is gone by the time the claim is returned.
    auto hear = [this](Touch* touch, unsigned order) {
        auto it = active_.find(touch->getId());
        if (it != active_.end() && it->second.touch == touch) it->second.hearers.push_back(order);
    };
    // Adds are queued while dispatching, so the list keeps its size; removals only set a flag.
    for (std::size_t i = 0; i < handlers_.size() && !remaining.empty(); ++i) {
        if (handlers_[i].removed) continue;
        const Handler h = handlers_[i];
        if (h.all) {
            // Recorded before the call, so a cancel issued from inside onTouchesBegan reaches this
            // delegate too.
            for (Touch* touch : remaining) hear(touch, h.order);
            h.all->onTouchesBegan(remaining);
            continue;
        }
        // A copy, because swallowing erases from remaining. With touches 1 and 2 on offer, a
        // swallowing delegate that claims 1 is still asked about 2, and the handlers after it see
        // 2 alone.
        const std::vector<Touch*> offered = remaining;
        for (Touch* touch : offered) {
            // Reads the list and not the copy h, whose flag is out of date once a call-back has
            // removed the delegate; the next call could then reach a destroyed object.
            if (handlers_[i].removed) break;
            if (!h.targeted->onTouchBegan(touch)) continue;
            hear(touch, h.order);
            // h keeps the flag, so a delegate that removes itself while claiming swallows the
            // touch all the same.
            if (h.swallows) eraseTouch(remaining, touch);
        }
    }
}

void TouchDispatcher::dispatchFollowUp(Phase phase, const std::vector<Touch*>& touches) {
    std::vector<Touch*> remaining = touches;
    for (std::size_t i = 0; i < handlers_.size() && !remaining.empty(); ++i) {
        if (handlers_[i].removed) continue;
        const Handler h = handlers_[i];
        // Gathered before any call, because a call-back may change active_ and the hearers in it.
        std::vector<Touch*> heard;
        for (Touch* touch : remaining) {
            auto it = active_.find(touch->getId());
            if (it == active_.end() || it->second.touch != touch) continue;
            const std::vector<unsigned>& hearers = it->second.hearers;
            if (std::find(hearers.begin(), hearers.end(), h.order) != hearers.end()) heard.push_back(touch);
        }
        if (heard.empty()) continue;
        if (h.all) {
            if (phase == Phase::Moved) h.all->onTouchesMoved(heard);
            else if (phase == Phase::Ended) h.all->onTouchesEnded(heard);
            else h.all->onTouchesCancelled(heard);
            continue;
        }
        for (Touch* touch : heard) {
            if (handlers_[i].removed) break;
            if (phase == Phase::Moved) h.targeted->onTouchMoved(touch);
            else if (phase == Phase::Ended) h.targeted->onTouchEnded(touch);
            else h.targeted->onTouchCancelled(touch);
            // A touch is done once its swallower has heard it; when none remain, the outer loop
            // stops early.
            if (h.swallows) eraseTouch(remaining, touch);
        }
    }
}

}  // namespace tp

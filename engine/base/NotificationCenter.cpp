/*
 * Keeps observers in one list in order of registration and calls those whose name matches a post.
 * A post works from a snapshot of shared pointers, so callbacks may add or remove observers
 * freely; the removed flag in each shared entry carries a removal over to posts already under way.
 */
#include "engine/base/NotificationCenter.h"

#include <algorithm>

#include "engine/base/Ref.h"

namespace tp {

NotificationCenter* NotificationCenter::getInstance() {
    // Never destroyed: nodes freed during static destruction may still remove themselves.
    static NotificationCenter* center = new NotificationCenter;
    return center;
}

void NotificationCenter::addObserver(const void* target, const std::string& name, Callback callback) {
    for (const auto& o : observers_) {
        if (!o->removed && o->target == target && o->name == name) {
            // Replacing in place keeps the observer's position in the calling order. A post under
            // way that has not reached it yet calls the new callback.
            o->callback = std::move(callback);
            return;
        }
    }
    observers_.push_back(std::make_shared<Observer>(Observer{target, name, std::move(callback)}));
}

void NotificationCenter::removeObserver(const void* target, const std::string& name) {
    for (const auto& o : observers_) {
        // A post in progress holds its own copies; the mark stops it calling this one.
        if (o->target == target && o->name == name) o->removed = true;
    }
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(), [](const auto& o) { return o->removed; }),
                     observers_.end());
}

int NotificationCenter::removeAllObservers(const void* target) {
    int count = 0;
    for (const auto& o : observers_) {
        if (o->target == target && !o->removed) {
            // Marked before the erase below, because a snapshot may still hold this entry after
            // the list has dropped it.
            o->removed = true;
            ++count;
        }
    }
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(), [](const auto& o) { return o->removed; }),
                     observers_.end());
    return count;
}

bool NotificationCenter::hasObserver(const void* target, const std::string& name) const {
    return std::any_of(observers_.begin(), observers_.end(),
                       [&](const auto& o) { return !o->removed && o->target == target && o->name == name; });
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    std::vector<std::shared_ptr<Observer>> snapshot;
    for (const auto& o : observers_) {
        if (o->name == name) snapshot.push_back(o);
    }
    // A callback may drop the last outside reference to the object; this one keeps it valid for
    // the observers that follow.
    if (object) object->retain();
    for (const auto& o : snapshot) {
        if (o->removed) continue;
        // A copy: the callback may replace itself through addObserver while running.
        Callback callback = o->callback;
        // An empty callback can be registered, and calling an empty std::function would throw.
        if (callback) callback(object);
    }
    if (object) object->release();
}

}  // namespace tp

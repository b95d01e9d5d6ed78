// NotificationCenter: named broadcasts inside the process (main thread only).
//
// An observer is a (target, name) pair with a callback; adding the same pair
// again replaces its callback. A post reaches the observers registered when
// it starts, in the order they were added; one removed during the post (even
// from its own callback) is not called after that, one added during it first
// hears the next post.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tp {

class Ref;

class NotificationCenter {
public:
    using Callback = std::function<void(Ref* object)>;

    static NotificationCenter* getInstance();

    void addObserver(const void* target, const std::string& name, Callback callback);
    void removeObserver(const void* target, const std::string& name);
    // Returns how many observers the target had.
    int removeAllObservers(const void* target);
    bool hasObserver(const void* target, const std::string& name) const;

    // `object` is kept alive for the length of the post.
    void postNotification(const std::string& name, Ref* object = nullptr);

    NotificationCenter() = default;
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

private:
    struct Observer {
        const void* target;
        std::string name;
        Callback callback;
        bool removed = false;
    };
    // Shared so a post's snapshot keeps a callback alive while it runs.
    std::vector<std::shared_ptr<Observer>> observers_;
};

}  // namespace tp

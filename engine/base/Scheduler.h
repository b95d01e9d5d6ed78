// Scheduler: per-frame updates and timers, all driven by the Director's dt.
//
// Timers are keyed by (target, key). An interval of 0 fires every frame.
// A timer fires at most once a frame; when a frame is longer than the
// interval it fires once and carries the rest over (no burst of catch-up calls).
// Adding or removing timers while timers run is safe; a timer added during an
// update first fires on the next frame.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tp {

class Scheduler {
public:
    using Callback = std::function<void(float dt)>;
    static constexpr int kRepeatForever = -1;

    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Seconds; repeat = kRepeatForever or the number of repeats after the first call.
    void schedule(Callback callback, const void* target, float interval, int repeat, float delay, bool paused,
                  const std::string& key);
    void scheduleOnce(Callback callback, const void* target, float delay, bool paused, const std::string& key);
    // Keys are looked up as views: a caller that names a key by its literal builds no string.
    void unschedule(std::string_view key, const void* target);
    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();
    bool isScheduled(std::string_view key, const void* target) const;

    // Per-frame updates run before timers, lower priority first.
    void scheduleUpdate(Callback callback, const void* target, int priority, bool paused);
    void unscheduleUpdate(const void* target);

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // Multiplies every dt; 1 is real time.
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    void update(float dt);

private:
    struct Timer {
        Callback callback;
        const void* target;
        std::string key;
        float interval, delay, elapsed;
        int repeat;           // kRepeatForever or remaining repeats
        bool useDelay;
        bool removed;
        unsigned fires;       // calls so far; kAddedThisFrame until the frame it was added in ends
    };
    struct Update {
        // On the heap so it stays put while it runs, however the list moves: an update
        // is called in place every frame instead of through a copy.
        std::unique_ptr<Callback> callback;
        const void* target;
        int priority;
        bool removed;
        bool addedThisFrame;
    };
    static constexpr unsigned kAddedThisFrame = ~0u;

    void markRemoved(Timer& t);
    void sortUpdates();
    void stepTimer(std::size_t index, float dt);
    void fire(std::size_t index, float elapsed);
    void compact();
    void sweep();

    std::vector<Timer> timers_;
    std::vector<Update> updates_;
    // Callbacks replaced while updates run, destroyed once they are over.
    std::vector<std::unique_ptr<Callback>> retired_;
    // Sorted. Looked up for every timer and update each frame; every node that leaves
    // or enters the scene adds or drops itself, which a hashed set paid a malloc for.
    std::vector<const void*> paused_;
    float timeScale_ = 1.0f;
    int updating_ = 0;
    bool sweeping_ = false;  // dead callbacks are being destroyed
    bool needsCompaction_ = false;
    bool updatesUnsorted_ = false;
};

}  // namespace tp

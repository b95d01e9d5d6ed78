// PeriodicTask: runs a call every interval until stopped, off the frame's path.
//
// On the desktop the call runs on a thread of its own, which waits on a
// condition variable, so stop() ends it at once instead of up to an interval
// later. In the browser there are no threads: the call runs on the main loop
// from a browser timer, between frames. Either way the call must not block.
#pragma once

#include <functional>
#include <memory>

namespace tp {

class PeriodicTask {
public:
    // Returns false to end the runs (an error it has logged).
    using Call = std::function<bool()>;

    PeriodicTask();
    // Stops the runs.
    ~PeriodicTask();
    PeriodicTask(const PeriodicTask&) = delete;
    PeriodicTask& operator=(const PeriodicTask&) = delete;

    // Runs `call` every `intervalSeconds`, the first time one interval from now.
    // False when it runs already (the call it runs is kept).
    bool start(double intervalSeconds, Call call);
    // Ends the runs, letting a call in progress finish; after it start() may run a new one.
    void stop();
    bool isRunning() const;

    // Each platform's file defines it.
    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace tp

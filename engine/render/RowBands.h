// RowBands: runs one piece of work over bands of rows at once and returns when
// every band is done. The calling thread and a few helper threads take the
// bands one at a time until none are left, so a helper the system is slow to
// wake costs the caller nothing but its share. The software renderer splits a
// frame this way; each band touches only its own rows, so the pixels are the
// same however the bands fall.
//
// A system under load can be slow to wake a sleeping helper, so a frame that
// will hand out bands says so first (wake): the helpers get up then and poll
// for the bands, yielding the core between looks, until the frame ends (rest)
// or a few milliseconds pass with no work.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tp {

class RowBands {
public:
    // Lives until exit, when it joins its helpers.
    static RowBands* getInstance();

    // Runs work(band, bands) once for every band in [0, bands). Main thread only.
    void run(int bands, const std::function<void(int band, int bands)>& work);
    // A frame that hands out bands begins: the helpers wake now and wait awake, at most a
    // few milliseconds after the last bands, until rest(). Main thread only.
    void wake();
    void rest();
    // Off, wake() does nothing: helpers sleep until the bands are there (benchmarks compare).
    void setWakeAhead(bool on) { wakeAhead_ = on; }
    // Threads that draw, the caller's included (1: the caller alone).
    void setCount(int count);
    int count() const { return count_; }
    void stop();

private:
    RowBands();
    void help();
    // Takes bands until none are left.
    void takeBands();
    // Awake between wake() and rest(): polls for a new round, yielding, up to the limit; the
    // mutex is held on entry and on return.
    void waitAwake(std::unique_lock<std::mutex>& lock, unsigned long seen);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::thread> helpers_;
    const std::function<void(int, int)>* work_ = nullptr;
    int bands_ = 0;
    std::atomic<int> next_{0};  // the next band nobody has taken
    int running_ = 0;           // threads inside takeBands()
    std::atomic<unsigned long> round_{0};
    std::atomic<bool> awake_{false};
    unsigned long wakeups_ = 0;  // wake() calls, under the mutex
    int count_ = 1;
    bool wakeAhead_ = true;
    std::atomic<bool> stopping_{false};
};

}  // namespace tp

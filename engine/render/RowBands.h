// RowBands: runs one piece of work over bands of rows at once and returns when
// every band is done. The calling thread and a few helper threads take the
// bands one at a time until none are left, so a helper the system is slow to
// wake costs the caller nothing but its share. The software renderer splits a
// frame this way; each band touches only its own rows, so the pixels are the
// same however the bands fall.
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
    // Threads that draw, the caller's included (1: the caller alone).
    void setCount(int count);
    int count() const { return count_; }
    void stop();

private:
    RowBands();
    void help();
    // Takes bands until none are left.
    void takeBands();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::thread> helpers_;
    const std::function<void(int, int)>* work_ = nullptr;
    int bands_ = 0;
    std::atomic<int> next_{0};  // the next band nobody has taken
    int running_ = 0;           // threads inside takeBands()
    unsigned long round_ = 0;
    int count_ = 1;
    bool stopping_ = false;
};

}  // namespace tp

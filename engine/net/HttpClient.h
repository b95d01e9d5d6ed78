// HttpClient: HTTP transfers (libcurl) on one worker thread, answers on the main thread.
// In the browser (HttpClientFetch.cpp) the page's fetch runs them instead, with no thread.
//
// send() may be called from any thread. The worker runs the transfers; each
// finished one waits in a queue until the main thread calls dispatchResponses()
// (the Director does, once a frame), which runs its call-back there.
// TLS peers and host names are always verified.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"

namespace tp {

class HttpClient {
public:
    using Callback = std::function<void(HttpClient*, const HttpResponse&)>;

    // The process-wide client; it shuts down at exit.
    static HttpClient* getInstance();
    // That client if anything has asked for it, else null. The frame loop dispatches
    // through this, so a game that never sends starts no client (curl's and TLS's set-up).
    static HttpClient* getInstanceIfMade();

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Queues a transfer; callback (may be empty) runs on the main thread. Ignored after shutdown.
    void send(HttpRequest request, Callback callback);
    // Runs the call-backs of every finished transfer; returns how many ran. Main thread only.
    std::size_t dispatchResponses();
    // Transfers sent and not yet dispatched.
    std::size_t pendingCount() const;
    // Aborts running transfers, drops undelivered answers and joins the worker. Idempotent.
    void shutdown();

private:
    struct Job {
        HttpRequest request;
        Callback callback;
    };
    struct Done {
        HttpResponse response;
        Callback callback;
    };
    struct Transfer;

    // The worker thread's body: starts queued jobs, drives libcurl, queues the answers.
    void run();
    void finish(Transfer* transfer, int curlCode);
    // The browser's fetches in flight (held in multi_).
    std::set<Transfer*>& transfers();

    mutable std::mutex mutex_;
    std::deque<Job> queued_;
    std::deque<Done> finished_;
    // Whether finished_ holds anything, written under mutex_: a frame with no answer
    // (nearly all of them) looks without taking the lock.
    std::atomic<bool> anyFinished_{false};
    std::size_t pending_ = 0;
    bool stopping_ = false;
    void* multi_ = nullptr;  // CURLM*, or the browser's fetches; kept out of this header
    std::thread worker_;
};

}  // namespace tp

// HttpClient: the worker drives every transfer through one libcurl multi handle,
// so it can wait on all of them at once and be woken at once by send() or shutdown().
//
// Sections: process-wide set-up, the public calls, the worker loop.
#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <map>
#include <memory>

#include "engine/base/Log.h"

namespace tp {

// One request with everything libcurl needs to run it. libcurl keeps raw pointers to body, error,
// headers and the request's body, so the object stays at one heap address until easy is cleaned
// up; the destructor does that while the members still exist.
struct HttpClient::Transfer {
    Job job;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    char error[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (headers) curl_slist_free_all(headers);
        if (easy) curl_easy_cleanup(easy);
    }
};

namespace {

std::once_flag curlInitOnce;
// Null until the first getInstance, so getInstanceIfMade can ask for the client without starting
// its thread.
std::atomic<HttpClient*> madeClient{nullptr};

// Receives the answer in pieces that have no terminating zero. Returning less than the given size
// would make libcurl abort the transfer.
size_t appendBody(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// Truncates: 1.5 gives 1500, while 0.0004 and negative values give 0. To libcurl, 0 means its
// default limit for connecting, but no limit for the whole transfer.
long toMilliseconds(double seconds) { return seconds > 0 ? static_cast<long>(seconds * 1000) : 0; }

}  // namespace

// --- set-up --------------------------------------------------------------

HttpClient* HttpClient::getInstance() {
    static HttpClient client;
    madeClient.store(&client, std::memory_order_release);
    return &client;
}

HttpClient* HttpClient::getInstanceIfMade() { return madeClient.load(std::memory_order_acquire); }

HttpClient::HttpClient() {
    std::call_once(curlInitOnce, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    // Must exist before the thread starts, since run reads it at once.
    multi_ = curl_multi_init();
    worker_ = std::thread([this] { run(); });
}

HttpClient::~HttpClient() {
    // Joins the worker first: the multi handle must not be freed while run can still use it.
    shutdown();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

// --- public calls ----------------------------------------------------------

void HttpClient::send(HttpRequest request, Callback callback) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // After shutdown the request is dropped and its call-back is never called.
        if (stopping_) return;
        queued_.push_back(Job{std::move(request), std::move(callback)});
        ++pending_;
    }
    // Ends the worker's poll early, so the job need not wait out the poll's one-second limit.
    // libcurl allows this call from another thread, and a wake-up sent before the poll starts ends
    // that next poll.
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

std::size_t HttpClient::dispatchResponses() {
    // Called every frame: a frame with no answer (nearly all of them) neither locks nor allocates.
    if (!anyFinished_.load(std::memory_order_acquire)) return 0;
    std::deque<Done> ready;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ready.swap(finished_);
        // Cleared under the lock that finish holds to push and set it, so no answer is left in
        // finished_ with the flag down.
        anyFinished_.store(false, std::memory_order_relaxed);
        // A request counts as pending until here, not just until its transfer ends; call-backs
        // that ask pendingCount no longer find their own batch in it.
        pending_ -= ready.size();
    }
    // Call-backs run unlocked: they may send again.
    for (Done& done : ready) {
        if (done.callback) done.callback(this, done.response);
    }
    return ready.size();
}

std::size_t HttpClient::pendingCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return pending_;
}

void HttpClient::shutdown() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
    // The lock is not held here: the worker takes it in run and finish, so joining under it could
    // deadlock. A second shutdown finds nothing to join.
    if (worker_.joinable()) worker_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    // Answers not yet dispatched are discarded too, without their call-backs.
    queued_.clear();
    finished_.clear();
    anyFinished_.store(false, std::memory_order_relaxed);
    pending_ = 0;
}

// --- worker ----------------------------------------------------------------

namespace {

CURL* makeEasy(const HttpRequest& request, std::string* body, char* error, curl_slist* headers) {
    CURL* easy = curl_easy_init();
    if (!easy) return nullptr;
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);  // signals cannot reach a worker thread safely
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, toMilliseconds(request.connectTimeout));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, toMilliseconds(request.transferTimeout));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, body);
    if (headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    if (!request.keepConnection) curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    if (request.method == HttpMethod::Post) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // An explicit size sends a body with zero bytes inside it whole, where libcurl would
        // otherwise measure it as a C string.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        // libcurl keeps this pointer without copying the data, which is why run moves the job into
        // its Transfer before calling makeEasy.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.c_str());
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    return easy;
}

}  // namespace

// Turns a Transfer into a queued answer, moving its body and call-back out, so the caller discards
// it afterwards. completed speaks of the transfer and not of the HTTP status: a 404 that arrives
// whole is completed, with 404 in statusCode.
void HttpClient::finish(Transfer* transfer, int curlCode) {
    HttpResponse response;
    response.tag = transfer->job.request.tag;
    response.completed = curlCode == CURLE_OK;
    long requestBytes = 0;
    if (transfer->easy) {
        curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &response.statusCode);
        curl_easy_getinfo(transfer->easy, CURLINFO_REQUEST_SIZE, &requestBytes);
    }
    // Stays false for a failure before any request bytes went out, such as an unknown host; a
    // timeout after sending makes it true, as the server may have acted on the request.
    response.requestSent = response.completed || requestBytes > 0;
    response.body = std::move(transfer->body);
    if (!response.completed) {
        response.errorText = transfer->error[0] ? transfer->error : curl_easy_strerror(static_cast<CURLcode>(curlCode));
    }
    std::lock_guard<std::mutex> lock(mutex_);
    finished_.push_back(Done{std::move(response), std::move(transfer->job.callback)});
    anyFinished_.store(true, std::memory_order_release);
}

// Each round starts the queued jobs, lets libcurl advance all transfers, hands on those that
// ended, then waits. active belongs to this thread and needs no lock; the queue is swapped out
// under mutex_, so send does not wait for network work.
void HttpClient::run() {
    auto* multi = static_cast<CURLM*>(multi_);
    std::map<CURL*, std::unique_ptr<Transfer>> active;
    for (;;) {
        std::deque<Job> jobs;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_) break;
            jobs.swap(queued_);
        }
        for (Job& job : jobs) {
            auto transfer = std::make_unique<Transfer>();
            transfer->job = std::move(job);
            for (const std::string& line : transfer->job.request.headers) {
                transfer->headers = curl_slist_append(transfer->headers, line.c_str());
            }
            transfer->easy = makeEasy(transfer->job.request, &transfer->body, transfer->error, transfer->headers);
            // A job that cannot start still gets an answer; finish copes with a null easy handle.
            if (!transfer->easy || curl_multi_add_handle(multi, transfer->easy) != CURLM_OK) {
                logError("http: cannot start a transfer to %s", transfer->job.request.url.c_str());
                finish(transfer.get(), CURLE_FAILED_INIT);
                continue;
            }
            // The key is read before the assignment takes ownership, as std::move itself is only a
            // cast.
            active[transfer->easy] = std::move(transfer);
        }

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            auto found = active.find(message->easy_handle);
            if (found == active.end()) continue;
            curl_multi_remove_handle(multi, found->first);
            finish(found->second.get(), message->data.result);
            active.erase(found);
        }
        // Sleeps until a socket is ready, a libcurl timer is due, send or shutdown wakes it, or a
        // second has passed.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Shutting down: running transfers are dropped without an answer.
    for (auto& entry : active) curl_multi_remove_handle(multi, entry.first);
}

}  // namespace tp

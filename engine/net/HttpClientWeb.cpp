// HttpClient in the browser: each transfer is one fetch of the page. The
// browser runs it and calls back on the main thread between frames; the
// answer then waits in the same queue as on the desktop until the Director's
// dispatchResponses(), so the game sees answers at the same point of a frame.
//
// What the browser hides: a failed fetch (status 0) does not say whether any
// of the request went out, so it counts as sent; a caller then resends under
// the same identity rather than risking a duplicate.
#include <emscripten/fetch.h>

#include <cstring>
#include <set>

#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"

namespace tp {

struct HttpClient::Transfer {
    HttpClient* client = nullptr;
    Job job;
    std::vector<std::string> headerText;     // names and values, in pairs
    std::vector<const char*> headerPointers;  // into headerText, null-terminated
    emscripten_fetch_t* fetch = nullptr;

    static void succeeded(emscripten_fetch_t* fetch) { done(fetch, true); }
    static void failed(emscripten_fetch_t* fetch) { done(fetch, false); }

    static void done(emscripten_fetch_t* fetch, bool ok) {
        auto* transfer = static_cast<Transfer*>(fetch->userData);
        HttpResponse response;
        response.tag = transfer->job.request.tag;
        response.statusCode = fetch->status;
        // Any HTTP status is a transfer that ran to its end; 0 is a network failure or time-out.
        response.completed = ok || fetch->status != 0;
        response.requestSent = true;
        if (fetch->data && fetch->numBytes > 0)
            response.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
        if (!response.completed) response.errorText = fetch->statusText[0] ? fetch->statusText : "the fetch failed";
        HttpClient* client = transfer->client;
        client->finished_.push_back(Done{std::move(response), std::move(transfer->job.callback)});
        client->transfers().erase(transfer);
        emscripten_fetch_close(fetch);
        delete transfer;
    }
};

namespace {

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::set<HttpClient::Transfer*>& HttpClient::transfers() { return *static_cast<std::set<Transfer*>*>(multi_); }

namespace {
HttpClient* madeClient = nullptr;  // the page has one thread
}  // namespace

HttpClient* HttpClient::getInstance() {
    static HttpClient client;
    madeClient = &client;
    return &client;
}

HttpClient* HttpClient::getInstanceIfMade() { return madeClient; }

HttpClient::HttpClient() { multi_ = new std::set<Transfer*>; }

HttpClient::~HttpClient() {
    shutdown();
    delete &transfers();
}

void HttpClient::send(HttpRequest request, Callback callback) {
    if (stopping_) return;
    auto* transfer = new Transfer;
    transfer->client = this;
    transfer->job = Job{std::move(request), std::move(callback)};
    const HttpRequest& job = transfer->job.request;
    for (const std::string& line : job.headers) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        transfer->headerText.push_back(trimmed(line.substr(0, colon)));
        transfer->headerText.push_back(trimmed(line.substr(colon + 1)));
    }
    for (const std::string& text : transfer->headerText) transfer->headerPointers.push_back(text.c_str());
    transfer->headerPointers.push_back(nullptr);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, job.method == HttpMethod::Post ? "POST" : "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.onsuccess = Transfer::succeeded;
    attr.onerror = Transfer::failed;
    attr.userData = transfer;
    attr.requestHeaders = transfer->headerPointers.data();
    // The browser has no separate connect time-out: the two make one budget.
    const double seconds = (job.connectTimeout > 0 ? job.connectTimeout : 0) +
                           (job.transferTimeout > 0 ? job.transferTimeout : 0);
    attr.timeoutMSecs = static_cast<unsigned long>(seconds * 1000);
    if (job.method == HttpMethod::Post) {
        attr.requestData = job.body.data();
        attr.requestDataSize = job.body.size();
    }
    ++pending_;
    transfers().insert(transfer);
    transfer->fetch = emscripten_fetch(&attr, job.url.c_str());
    if (!transfer->fetch) {
        logError("http: cannot start a transfer to %s", job.url.c_str());
        transfers().erase(transfer);
        HttpResponse response;
        response.tag = job.tag;
        response.errorText = "the fetch could not start";
        finished_.push_back(Done{std::move(response), std::move(transfer->job.callback)});
        delete transfer;
    }
}

std::size_t HttpClient::dispatchResponses() {
    if (finished_.empty()) return 0;
    std::deque<Done> ready;
    ready.swap(finished_);
    pending_ -= ready.size();
    // Call-backs may send again.
    for (Done& done : ready) {
        if (done.callback) done.callback(this, done.response);
    }
    return ready.size();
}

std::size_t HttpClient::pendingCount() const { return pending_; }

void HttpClient::shutdown() {
    stopping_ = true;
    // Closing a fetch aborts it; its call-backs never run.
    std::set<Transfer*> running;
    running.swap(transfers());
    for (Transfer* transfer : running) {
        emscripten_fetch_close(transfer->fetch);
        delete transfer;
    }
    queued_.clear();
    finished_.clear();
    pending_ = 0;
}

}  // namespace tp

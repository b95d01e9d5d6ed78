#include "services/events/EventService.h"

#include <httplib.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "services/events/EventBatch.h"
#include "services/events/EventStore.h"

namespace {

// Far above any batch the game builds, low enough that one request cannot exhaust memory.
constexpr std::size_t kMaxBody = 8 * 1024 * 1024;

void refuse(httplib::Response& response, int status, const std::string& reason) {
    response.status = status;
    response.set_content(reason + "\n", "text/plain");
}

}  // namespace

EventService::EventService(EventStore& store) : store_(store), server_(std::make_unique<httplib::Server>()) {
    server_->set_payload_max_length(kMaxBody);
    route();
}

EventService::~EventService() = default;

void EventService::route() {
    // The store is one SQLite connection; requests take turns with it.
    auto storeLock = std::make_shared<std::mutex>();
    server_->Post("/events", [this, storeLock](const httplib::Request& request, httplib::Response& response) {
        std::string device = request.get_header_value("UUID");
        if (device.empty()) return refuse(response, 400, "missing UUID header");
        std::vector<Event> events;
        std::string reason;
        if (!EventBatch::parse(request.body, events, reason)) return refuse(response, 400, reason);
        std::lock_guard<std::mutex> lock(*storeLock);
        if (!store_.store(device, events, reason)) return refuse(response, 500, "cannot store events: " + reason);
        response.status = 200;
        response.set_content("stored " + std::to_string(events.size()) + "\n", "text/plain");
    });
    auto elsewhere = [](const httplib::Request& request, httplib::Response& response) {
        refuse(response, 400, "only POST /events is served, not " + request.method + " " + request.path);
    };
    server_->Get(".*", elsewhere);
    server_->Post(".*", elsewhere);
    server_->Put(".*", elsewhere);
    server_->Delete(".*", elsewhere);
    server_->Patch(".*", elsewhere);
}

int EventService::bind(const std::string& host, int port) {
    if (port == 0) return server_->bind_to_any_port(host.c_str());
    return server_->bind_to_port(host.c_str(), port) ? port : -1;
}

bool EventService::run() {
    bool served = stopRequested_ || server_->listen_after_bind();
    runEnded_ = true;
    return served;
}

void EventService::stop() {
    stopRequested_ = true;
    // The server ignores a stop before its loop runs, so wait for the loop (or for run() to give up).
    while (!server_->is_running() && !runEnded_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    server_->stop();
}

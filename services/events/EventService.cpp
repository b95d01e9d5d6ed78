// EventService. Sections: the server (backlog, thread per connection), answers,
// header checks, the routes, running and stopping.
#include "services/events/EventService.h"

#include <httplib.h>
#include <json/json.h>
#include <sys/socket.h>

#include <chrono>
#include <thread>
#include <vector>

#include "services/events/BatchWriter.h"
#include "services/events/ConnectionPool.h"
#include "services/events/EventBatch.h"
#include "services/events/EventStore.h"

// --- the server -------------------------------------------------------------

// httplib listens with a backlog of 5; a burst of connections would overflow it and
// wait out the client's SYN retry (a second or more). The socket is ours to widen.
class EventServer : public httplib::Server {
public:
    static constexpr int kBacklog = 1024;
    void widenBacklog() { ::listen(svr_sock_, kBacklog); }
};

namespace {

// --- answers -------------------------------------------------------------------

std::string compact(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, value) + "\n";
}

void answer(httplib::Response& response, int status, const Json::Value& body) {
    response.status = status;
    response.set_content(compact(body), "application/json");
}

void refuse(httplib::Response& response, int status, const std::string& reason) {
    Json::Value body;
    body["error"] = reason;
    answer(response, status, body);
}

Json::Value refusedList(const std::vector<EventBatch::Refusal>& refused) {
    Json::Value list(Json::arrayValue);
    for (const EventBatch::Refusal& r : refused) {
        Json::Value entry;
        entry["index"] = static_cast<Json::UInt64>(r.index);
        entry["at"] = r.at;
        entry["reason"] = r.reason;
        list.append(entry);
    }
    return list;
}

// --- header checks ---------------------------------------------------------------

// Empty when the value may be stored as a name; else what is wrong with it.
std::string checkName(const std::string& header, const std::string& value) {
    if (value.size() > EventService::kMaxHeaderValueBytes) {
        return header + " header is longer than " + std::to_string(EventService::kMaxHeaderValueBytes) + " bytes";
    }
    for (unsigned char c : value) {
        if (c < 0x20 || c == 0x7f) return header + " header holds a control character";
    }
    if (!EventBatch::isUtf8(value)) return header + " header is not UTF-8";
    return {};
}

}  // namespace

// --- the routes -----------------------------------------------------------------

EventService::EventService(EventStore& store)
    : store_(store), writer_(std::make_unique<BatchWriter>(store)), server_(std::make_unique<EventServer>()) {
    server_->set_payload_max_length(EventBatch::kMaxBodyBytes);
    server_->set_read_timeout(kReadTimeoutSeconds, 0);
    server_->set_write_timeout(5, 0);
    server_->set_keep_alive_timeout(kKeepAliveSeconds);
    server_->set_keep_alive_max_count(100000);
    // The answer's head and body go out as two writes; with Nagle on, the second waits for a delayed ACK.
    server_->set_tcp_nodelay(true);
    server_->new_task_queue = [] { return new ConnectionPool; };
    route();
}

EventService::~EventService() = default;

void EventService::route() {
    server_->Post("/events", [this](const httplib::Request& request, httplib::Response& response) {
        // Counted as on its way to the writer until it is queued there or refused here.
        struct Arrival {
            BatchWriter& writer;
            bool queued = false;
            ~Arrival() {
                if (!queued) writer.arriving(false);
            }
        } arrival{*writer_};
        writer_->arriving(true);
        Submission submission;
        submission.device = request.get_header_value("UUID");
        submission.batchId = request.get_header_value("Batch-Id");
        if (submission.device.empty()) return refuse(response, 400, "missing UUID header");
        for (const auto& [name, value] : {std::pair<const char*, const std::string&>{"UUID", submission.device},
                                          {"Batch-Id", submission.batchId}}) {
            std::string wrong = checkName(name, value);
            if (!wrong.empty()) return refuse(response, 400, wrong);
        }
        EventBatch::Result batch = EventBatch::validate(request.body);
        if (!batch.ok) return refuse(response, 400, batch.reason);
        submission.events = std::move(batch.events);

        std::string error;
        arrival.queued = true;
        StoreOutcome outcome = writer_->submit(submission, error, true);
        if (outcome == StoreOutcome::Failed) return refuse(response, 500, "cannot store events: " + error);
        Json::Value body;
        body["stored"] = static_cast<Json::UInt64>(outcome == StoreOutcome::Stored ? submission.events.size() : 0);
        body["refused"] = refusedList(batch.refused);
        body["duplicate"] = outcome == StoreOutcome::Duplicate;
        answer(response, 200, body);
    });
    server_->Get("/health", [this](const httplib::Request&, httplib::Response& response) {
        std::string error;
        Json::Value body;
        body["store"] = store_.kind();
        if (writer_->ping(error)) {
            body["status"] = "ok";
            return answer(response, 200, body);
        }
        body["status"] = "unavailable";
        body["error"] = error;
        answer(response, 503, body);
    });
    auto elsewhere = [](const httplib::Request& request, httplib::Response& response) {
        refuse(response, 400, "only POST /events and GET /health are served, not " + request.method + " " + request.path);
    };
    server_->Get(".*", elsewhere);
    server_->Post(".*", elsewhere);
    server_->Put(".*", elsewhere);
    server_->Delete(".*", elsewhere);
    server_->Patch(".*", elsewhere);
}

// --- running and stopping ------------------------------------------------------------

int EventService::bind(const std::string& host, int port) {
    int bound = port == 0 ? server_->bind_to_any_port(host.c_str()) : server_->bind_to_port(host.c_str(), port) ? port : -1;
    if (bound > 0) server_->widenBacklog();
    return bound;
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

// EventService: the HTTP front of the events service.
//
//   POST /events   a batch from the game, with a "UUID" header naming the device
//                  and, from newer games, a "Batch-Id" header. 200 with
//                  {"stored": n, "refused": [{"index", "at", "reason"}], "duplicate": bool}:
//                  the valid events are stored, each refused element is named, and
//                  a batch id seen before from the device is answered without storing
//                  it again. 400 {"error": reason} when the body or a header as a whole
//                  is refused (413 when too large); 500 when the store fails.
//   GET /health    200 {"status": "ok", "store": kind} while the store answers, else 503.
//
// Each connection has a thread of its own (ConnectionPool), reads time out, and
// answers go out without Nagle's delay; the store is written by one BatchWriter.
#pragma once

#include <atomic>
#include <memory>
#include <string>

class BatchWriter;
class EventStore;
class EventServer;

class EventService {
public:
    // Seconds a connection may take for each read of a request before it is closed.
    static constexpr int kReadTimeoutSeconds = 2;
    // Seconds an idle kept-alive connection is held open for its next request.
    static constexpr int kKeepAliveSeconds = 3;
    static constexpr std::size_t kMaxHeaderValueBytes = 128;

    explicit EventService(EventStore& store);
    ~EventService();

    // Binds host:port (0 = any free port); returns the port, or -1.
    int bind(const std::string& host, int port);
    // Serves until stop(); blocks.
    bool run();
    // Safe from any thread.
    void stop();

private:
    void route();

    EventStore& store_;
    std::unique_ptr<BatchWriter> writer_;
    std::unique_ptr<EventServer> server_;
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> runEnded_{false};
};

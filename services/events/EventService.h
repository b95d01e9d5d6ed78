// EventService: the HTTP front of the events service. POST /events with a valid
// batch and a "UUID" header is stored and answered 200; everything else gets 400
// and a one-line reason (500 when the store itself fails).
#pragma once

#include <atomic>
#include <memory>
#include <string>

class EventStore;

namespace httplib {
class Server;
}

class EventService {
public:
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
    std::unique_ptr<httplib::Server> server_;
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> runEnded_{false};
};

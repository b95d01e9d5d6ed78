// A test HTTP server on 127.0.0.1 and an ephemeral port: records what it is sent
// and answers with whatever status the test sets. Header-only so every test folder can use it.
#pragma once

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tptest {

struct ReceivedRequest {
    std::string path;
    std::string body;
    httplib::Headers headers;
};

class LoopbackServer {
public:
    LoopbackServer() {
        server_.Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                received_.push_back({request.path, request.body, request.headers});
            }
            if (stallSeconds_ > 0) stall();
            response.status = status_;
            response.set_content(reply_, "text/plain");
        });
        // One request per connection: a kept-alive connection would hold stop() for its idle time-out.
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() before the loop runs would be lost and leave the thread listening for ever.
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer() {
        release_ = true;
        server_.stop();
        thread_.join();
    }

    int port() const { return port_; }
    std::string url(const std::string& path = "") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    void answer(int status, std::string reply = "") {
        status_ = status;
        reply_ = std::move(reply);
    }
    // Holds every answer for up to this many seconds (released early when the server stops).
    void stallFor(double seconds) { stallSeconds_ = seconds; }

    std::vector<ReceivedRequest> received() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }

private:
    void stall() {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(stallSeconds_.load());
        while (!release_ && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<ReceivedRequest> received_;
    std::atomic<int> status_{200};
    std::string reply_;
    std::atomic<double> stallSeconds_{0};
    std::atomic<bool> release_{false};
};

// Calls step until done() or the time runs out; returns done().
inline bool pumpUntil(const std::function<void()>& step, const std::function<bool()>& done,
                      double seconds = 10) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < end) {
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

// A port on 127.0.0.1 that nothing listens on (bound, then closed).
inline int closedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), length);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);  // bound but never listening: a connect is refused
    return ntohs(address.sin_port);
}

}  // namespace tptest

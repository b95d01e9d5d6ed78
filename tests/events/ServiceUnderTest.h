// Shared by the service tests: the real tumbleplum_events program as a child process
// over either store, the rows it stored, and a proxy that loses answers.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "events/PostgresServer.h"
#include "support/ServiceProcess.h"
#include "support/RunProgram.h"

namespace eventstest {

// Where the service stores: a SQLite file in a folder of its own, or a fresh PostgreSQL server.
class StoreUnderTest {
public:
    explicit StoreUnderTest(const std::string& kind) : kind_(kind) {
        dir_ = makeTempFolder("events");
        if (kind == "postgresql") postgres_ = std::make_unique<PostgresServer>();
    }
    ~StoreUnderTest() {
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }

    // Empty when the store is ready, else why not.
    std::string problem() const {
        if (dir_.empty()) return "no temporary folder";
        if (postgres_ && !postgres_->ready()) return "PostgreSQL: " + postgres_->error();
        return {};
    }
    std::string db() const { return postgres_ ? postgres_->uri() : dir_ + "/events.db"; }
    const std::string& folder() const { return dir_; }

    // device|type|value|time for every stored row, in order of arrival.
    std::vector<std::string> rows() const { return postgres_ ? postgresRows() : sqliteRows(); }

private:
    std::vector<std::string> sqliteRows() const {
        std::vector<std::string> out;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(this->db().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* select = nullptr;
            sqlite3_prepare_v2(db, "SELECT device, type, value, time FROM events ORDER BY id", -1, &select, nullptr);
            while (select && sqlite3_step(select) == SQLITE_ROW) {
                std::string row;
                for (int c = 0; c < 4; ++c) {
                    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(select, c));
                    row += (c ? "|" : "") + std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(select, c)));
                }
                out.push_back(row);
            }
            sqlite3_finalize(select);
        }
        sqlite3_close(db);
        return out;
    }
    std::vector<std::string> postgresRows() const {
        std::vector<std::string> out;
        PGconn* conn = PQconnectdb(db().c_str());
        PGresult* result = PQexec(conn, "SELECT device, type, value, time FROM events ORDER BY id");
        if (PQresultStatus(result) == PGRES_TUPLES_OK) {
            for (int r = 0; r < PQntuples(result); ++r) {
                std::string row;
                for (int c = 0; c < 4; ++c) row += (c ? "|" : "") + std::string(PQgetvalue(result, r, c));
                out.push_back(row);
            }
        }
        PQclear(result);
        PQfinish(conn);
        return out;
    }

    std::string kind_;
    std::string dir_;
    std::unique_ptr<PostgresServer> postgres_;
};

// The real tumbleplum_events over `db` on a free port; stopped at the end, and
// stopping by itself after a minute anyway. `extra` follows the usual arguments.
class ServiceProcess : public tptest::ServiceProcess {
public:
    explicit ServiceProcess(const std::string& db, std::vector<std::string> extra = {})
        : tptest::ServiceProcess(TUMBLEPLUM_EVENTS_BIN, argumentsFor(db, std::move(extra))) {}

private:
    static std::vector<std::string> argumentsFor(const std::string& db, std::vector<std::string> extra) {
        std::vector<std::string> args = {"--port", "0", "--db", db, "--exit-after", "60"};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }
};

// A proxy in front of the service that forwards each request and, for the first
// `lose` of them, reads the service's answer and then closes the client's
// connection without passing it on: the batch is stored, the client never hears.
class AnswerLosingProxy {
public:
    AnswerLosingProxy(int target, int lose) : target_(target), lose_(lose) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length);
        ::listen(listener_, 16);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~AnswerLosingProxy() {
        stopping_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int forwarded() const { return forwarded_; }

private:
    static int connectTo(int port) {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }
    // One whole HTTP message (head and Content-Length body) from fd, bounded by a poll time-out.
    static std::string readMessage(int fd) {
        std::string data;
        size_t want = std::string::npos;
        pollfd wait{fd, POLLIN, 0};
        while ((want == std::string::npos || data.size() < want) && poll(&wait, 1, 10000) > 0) {
            char buffer[4096];
            ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            data.append(buffer, static_cast<size_t>(n));
            size_t head = data.find("\r\n\r\n");
            if (head != std::string::npos && want == std::string::npos) {
                size_t length = 0;
                std::string lower = data.substr(0, head);
                for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                size_t at = lower.find("content-length:");
                if (at != std::string::npos) length = std::strtoul(lower.c_str() + at + 15, nullptr, 10);
                want = head + 4 + length;
            }
        }
        return data;
    }
    void serve() {
        while (!stopping_) {
            int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) break;
            // One request per connection: "Connection: close" goes in with the request.
            std::string request = readMessage(client);
            size_t head = request.find("\r\n");
            if (head != std::string::npos) request.insert(head + 2, "Connection: close\r\n");
            int upstream = connectTo(target_);
            std::string answer;
            if (upstream >= 0) {
                ::send(upstream, request.data(), request.size(), MSG_NOSIGNAL);
                answer = readMessage(upstream);
                ::close(upstream);
            }
            if (forwarded_++ >= lose_) ::send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
            ::close(client);
        }
    }

    int target_;
    int lose_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<int> forwarded_{0};
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace eventstest

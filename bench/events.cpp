// The event service under load, on loopback: requests/s, events/s and p99 latency
// of the real tumbleplum_events program (SQLite store by default; --db URI for
// PostgreSQL), each beside its peer measured in the same run: a bare HTTP server
// on the same threading, TCP settings and answer size that stores nothing. The
// ratio service/peer is the figure to compare between machines and runs.
//
//   build/release/bench/bench_events [--seconds 3] [--db postgresql://...] [--baseline PROGRAM]
//
// --baseline runs another build of the service (an older commit's, say) on a
// store of its own in the same run and adds the ratio of ours to it.
//
// Scenarios: the game's one-event batches over 32 connections; 50-event batches
// over 32 connections; one-event batches on one kept-alive connection.
#include <httplib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "services/events/ConnectionPool.h"
#include "tests/support/ServiceProcess.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Figures {
    double requestsPerSecond = 0;
    double eventsPerSecond = 0;
    double p99Milliseconds = 0;
    long failures = 0;
};

std::string batchOf(int events) {
    std::string body = "[";
    for (int i = 0; i < events; ++i) {
        body += std::string(i ? "," : "") + "{\"type\":\"lead\",\"value\":{\"seq\":" + std::to_string(i) +
                "},\"time\":1700000000}";
    }
    return body + "]";
}

// `connections` threads, each with its own kept-alive connection, post for `seconds`.
Figures load(int port, int connections, int eventsPerBatch, double seconds) {
    const std::string body = batchOf(eventsPerBatch);
    std::vector<std::vector<double>> latencies(static_cast<size_t>(connections));
    std::atomic<long> failures{0};
    std::atomic<bool> go{false};
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds + 0.2));
    std::vector<std::thread> threads;
    static std::atomic<long> run{0};
    const long runId = ++run;
    for (int t = 0; t < connections; ++t) {
        threads.emplace_back([&, t] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            while (!go) std::this_thread::yield();
            for (long n = 0; Clock::now() < end; ++n) {
                httplib::Headers headers = {
                    {"UUID", "bench-" + std::to_string(t)},
                    {"Batch-Id", std::to_string(runId) + "-" + std::to_string(getpid()) + "-" + std::to_string(n)}};
                auto start = Clock::now();
                auto result = client.Post("/events", headers, body, "application/json");
                double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                if (!result || result->status != 200) {
                    if (++failures == 1) {
                        std::fprintf(stderr, "bench_events: a request to port %d failed: %s\n", port,
                                     result ? std::to_string(result->status).c_str() : httplib::to_string(result.error()).c_str());
                    }
                    continue;
                }
                latencies[static_cast<size_t>(t)].push_back(ms);
            }
        });
    }
    go = true;
    for (auto& thread : threads) thread.join();
    std::vector<double> all;
    for (auto& one : latencies) all.insert(all.end(), one.begin(), one.end());
    std::sort(all.begin(), all.end());
    Figures figures;
    double elapsed = seconds + 0.2;
    figures.requestsPerSecond = static_cast<double>(all.size()) / elapsed;
    figures.eventsPerSecond = figures.requestsPerSecond * eventsPerBatch;
    figures.p99Milliseconds = all.empty() ? 0 : all[std::min(all.size() - 1, all.size() * 99 / 100)];
    figures.failures = failures;
    return figures;
}

// The peer: HTTP on the same pool, backlog and TCP settings, reading the body and answering as the service does.
class BarePeer {
    struct Server : httplib::Server {
        void widenBacklog() { ::listen(svr_sock_, 1024); }
    };

public:
    BarePeer() {
        server_.set_tcp_nodelay(true);
        server_.set_keep_alive_max_count(100000);
        server_.new_task_queue = [] { return new ConnectionPool; };
        server_.Post("/events", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content("{\"stored\":" + std::to_string(request.body.size() > 0) +
                                     ",\"refused\":[],\"duplicate\":false}\n",
                                 "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        server_.widenBacklog();
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~BarePeer() {
        server_.stop();
        thread_.join();
    }
    int port() const { return port_; }

private:
    Server server_;
    int port_ = 0;
    std::thread thread_;
};

// The real program on a free port; stopped at the end.
std::unique_ptr<tptest::ServiceProcess> startService(const std::string& program, const std::string& db) {
    return std::make_unique<tptest::ServiceProcess>(program, std::vector<std::string>{"--port", "0", "--db", db});
}

double ratio(const Figures& a, const Figures& b) {
    return b.requestsPerSecond > 0 ? a.requestsPerSecond / b.requestsPerSecond : 0;
}

void report(const char* scenario, const Figures& service, const Figures& peer, const Figures* baseline) {
    std::printf("%-34s %8.0f %9.0f %7.2f | %8.0f %6.2f | %6.3f", scenario, service.requestsPerSecond,
                service.eventsPerSecond, service.p99Milliseconds, peer.requestsPerSecond, peer.p99Milliseconds,
                ratio(service, peer));
    if (baseline) {
        std::printf(" | %8.0f %7.2f %7.1f", baseline->requestsPerSecond, baseline->p99Milliseconds,
                    ratio(service, *baseline));
    }
    std::printf("  %ld\n", service.failures + peer.failures + (baseline ? baseline->failures : 0));
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 3;
    std::string db;
    std::string baselineProgram;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string name = argv[i];
        if (name == "--seconds") seconds = std::atof(argv[i + 1]);
        else if (name == "--db") db = argv[i + 1];
        else if (name == "--baseline") baselineProgram = argv[i + 1];
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "tp-bench-events-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    const std::string folder = pattern;
    const bool sqlite = db.empty();
    if (sqlite) db = folder + "/events.db";
    {
        const std::unique_ptr<tptest::ServiceProcess> service = startService(TUMBLEPLUM_EVENTS_BIN, db);
        BarePeer peer;
        std::unique_ptr<tptest::ServiceProcess> baseline;
        if (!baselineProgram.empty()) baseline = startService(baselineProgram, folder + "/baseline.db");
        if (service->port() <= 0 || (baseline && baseline->port() <= 0)) {
            std::fprintf(stderr, "bench_events: the service did not start\n");
            return 1;
        }
        std::printf("store: %s; %.1f s a scenario; ours | the bare HTTP peer | ours/peer%s\n",
                    sqlite ? "SQLite file" : "PostgreSQL", seconds, baseline ? " | baseline (SQLite) | ours/baseline" : "");
        std::printf("%-34s %8s %9s %7s | %8s %6s | %6s", "scenario", "req/s", "events/s", "p99 ms", "req/s", "p99",
                    "ratio");
        if (baseline) std::printf(" | %8s %7s %7s", "req/s", "p99 ms", "ratio");
        std::printf("  failures\n");
        struct Scenario {
            const char* name;
            int connections;
            int events;
        };
        for (const Scenario& s : {Scenario{"1-event batches, 32 connections", 32, 1},
                                  Scenario{"50-event batches, 32 connections", 32, 50},
                                  Scenario{"1-event batches, 1 connection", 1, 1}}) {
            Figures ours = load(service->port(), s.connections, s.events, seconds);
            Figures bare = load(peer.port(), s.connections, s.events, seconds);
            Figures old;
            if (baseline) old = load(baseline->port(), s.connections, s.events, seconds);
            report(s.name, ours, bare, baseline ? &old : nullptr);
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return 0;
}

// Runs the real tumbleplum_events program on 127.0.0.1 and drives the game's own
// client against it: the sender thread, the HTTP client and the batches.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "Classes/data/PlayData.h"
#include "Classes/web/KTHelper.h"
#include "Classes/web/KTHttpRequest.h"
#include "Classes/web/PostData.h"
#include "engine/net/HttpClient.h"
#include "engine/net/LoopbackServer.h"

namespace {

// Before main(): the sender thread makes a pass every 0.2 s in this program.
const bool environmentSet = [] {
    setenv("TUMBLEPLUM_EVENTS_INTERVAL", "0.2", 1);
    unsetenv("TUMBLEPLUM_EVENTS_URL");
    return true;
}();

// The service as a child process; it is stopped at the end, and stops by itself after a minute anyway.
class ServiceProcess {
public:
    explicit ServiceProcess(std::vector<std::string> extra = {}) {
        char folder[] = "/tmp/tumbleplum-events-XXXXXX";
        dir_ = mkdtemp(folder);
        db_ = dir_ + "/events.db";
        std::vector<std::string> args = {TUMBLEPLUM_EVENTS_BIN, "--port", "0", "--db", db_, "--exit-after", "60"};
        args.insert(args.end(), extra.begin(), extra.end());
        int out[2];
        if (pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            close(out[0]);
            std::vector<char*> argv;
            for (std::string& arg : args) argv.push_back(arg.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        readPort(out[0]);
        close(out[0]);
    }
    ~ServiceProcess() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGTERM);
            waitFor(5);
            if (!exited_) kill(pid_, SIGKILL), waitFor(5);
        }
        std::string cleanup = "rm -rf '" + dir_ + "'";
        if (std::system(cleanup.c_str()) != 0) ADD_FAILURE() << cleanup;
    }

    // Waits (bounded) for the child to end; true and its status when it did.
    bool waitFor(double seconds) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!exited_ && std::chrono::steady_clock::now() < end) {
            if (waitpid(pid_, &status_, WNOHANG) == pid_) exited_ = true;
            else std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return exited_;
    }

    int port() const { return port_; }
    int status() const { return status_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // device|type|value|time for every stored row, in order of arrival.
    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(db_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* select = nullptr;
            sqlite3_prepare_v2(db, "SELECT device, type, value, time FROM events ORDER BY id", -1, &select, nullptr);
            while (select && sqlite3_step(select) == SQLITE_ROW) {
                std::string row;
                for (int c = 0; c < 4; ++c) {
                    const unsigned char* text = sqlite3_column_text(select, c);
                    row += (c ? "|" : "") + std::string(text ? reinterpret_cast<const char*>(text) : "");
                }
                out.push_back(row);
            }
            sqlite3_finalize(select);
        }
        sqlite3_close(db);
        return out;
    }

private:
    void readPort(int fd) {
        std::string line;
        pollfd wait{fd, POLLIN, 0};
        while (line.find('\n') == std::string::npos && poll(&wait, 1, 10000) > 0) {
            char buffer[128];
            ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0) break;
            line.append(buffer, static_cast<size_t>(n));
        }
        auto colon = line.rfind(':');
        if (line.rfind("listening on 127.0.0.1:", 0) == 0 && colon != std::string::npos) {
            port_ = std::atoi(line.c_str() + colon + 1);
        }
    }

    std::string dir_, db_;
    pid_t pid_ = -1;
    int port_ = 0;
    int status_ = 0;
    bool exited_ = false;
};

tp::HttpResponse postBody(const std::string& url, const std::string& body, std::vector<std::string> headers) {
    tp::HttpClient client;
    tp::HttpRequest request;
    request.url = url;
    request.body = body;
    request.headers = std::move(headers);
    request.connectTimeout = 5;
    request.transferTimeout = 10;
    std::vector<tp::HttpResponse> got;
    client.send(request, [&](tp::HttpClient*, const tp::HttpResponse& r) { got.push_back(r); });
    tptest::pumpUntil([&] { client.dispatchResponses(); }, [&] { return !got.empty(); });
    return got.empty() ? tp::HttpResponse{} : got.front();
}

const char* kEvent = "[{\"type\":\"lead\",\"value\":{\"seq\":1},\"time\":5}]";

TEST(EventService, PrintsTheChosenPortAndAnswersOnlyGoodBatches) {
    ServiceProcess service;
    ASSERT_GT(service.port(), 0);
    struct Case {
        const char* path;
        const char* body;
        std::vector<std::string> headers;
        long status;
        const char* reasonPart;
    };
    const std::vector<Case> cases = {
        {"/events", kEvent, {"UUID:phone-1"}, 200, "stored 1"},
        {"/events", "[[{\"type\":\"lead\",\"value\":{\"seq\":2},\"time\":6}]]", {"1", "UUID:phone-1"}, 200, "stored 1"},
        {"/events", kEvent, {}, 400, "UUID"},
        {"/events", "{\"type\":\"lead\"}", {"UUID:phone-1"}, 400, "array"},
        {"/events", "[1,2]", {"UUID:phone-1"}, 400, "body[0]"},
        {"/other", kEvent, {"UUID:phone-1"}, 400, "only POST /events"},
    };
    for (const Case& c : cases) {
        tp::HttpResponse response = postBody(service.url() + c.path, c.body, c.headers);
        EXPECT_TRUE(response.completed) << c.body;
        EXPECT_EQ(response.statusCode, c.status) << c.body;
        EXPECT_NE(response.body.find(c.reasonPart), std::string::npos) << response.body;
    }
    EXPECT_EQ(service.rows(), (std::vector<std::string>{"phone-1|lead|{\"seq\":1}|5", "phone-1|lead|{\"seq\":2}|6"}));
}

TEST(EventService, StoresAHostileDeviceNameAsPlainText) {
    ServiceProcess service;
    const std::string device = "x'); DROP TABLE events; --";
    tp::HttpResponse response = postBody(service.url() + "/events", kEvent, {"UUID:" + device});
    EXPECT_EQ(response.statusCode, 200);
    EXPECT_EQ(service.rows(), (std::vector<std::string>{device + "|lead|{\"seq\":1}|5"}));
}

TEST(EventService, StopsByItselfAndRefusesBadArguments) {
    ServiceProcess timed({"--exit-after", "0.3"});
    ASSERT_GT(timed.port(), 0);
    ASSERT_TRUE(timed.waitFor(10));
    EXPECT_TRUE(WIFEXITED(timed.status()) && WEXITSTATUS(timed.status()) == 0);

    ServiceProcess bad({"--port", "seventy"});
    EXPECT_EQ(bad.port(), 0);
    ASSERT_TRUE(bad.waitFor(10));
    EXPECT_EQ(WEXITSTATUS(bad.status()), 2);
}

// Last: it stops the sender thread for good.
TEST(EventService, TheGameSenderThreadDeliversRetriedBatchesThenStopsAtOnce) {
    PlayData* data = PlayData::data();
    for (PostData* post : data->takePendingPosts()) post->release();

    // Nothing listens yet: the first batch fails and goes back to the queue.
    KTHttpRequest::sharedRequest()->setBaseUrl("http://127.0.0.1:" + std::to_string(tptest::closedPort()));
    KTHelper::postLead(1);
    KTHelper::postLead(2);
    ASSERT_TRUE(tptest::pumpUntil([] { tp::HttpClient::getInstance()->dispatchResponses(); },
                                  [&] { return data->pendingPostCount() == 1 && data->sentPostCount() == 0; }));

    ServiceProcess service;
    KTHttpRequest::sharedRequest()->setBaseUrl(service.url());
    KTHelper::postLead(3);
    ASSERT_TRUE(tptest::pumpUntil([] { tp::HttpClient::getInstance()->dispatchResponses(); },
                                  [&] { return service.rows().size() == 3 && data->sentPostCount() == 0; }));
    // Newest first, the retried batch after the new event; each row keeps the game's time.
    auto rows = service.rows();
    ASSERT_EQ(rows.size(), 3u);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].substr(0, rows[i].rfind('|')), "Default|lead|{\"seq\":" + std::to_string(3 - i) + "}");
    }
    EXPECT_EQ(data->pendingPostCount(), 0u);

    auto start = std::chrono::steady_clock::now();
    KTHelper::threadStop();
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 2.0);
    KTHelper::postLead(4);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(data->pendingPostCount(), 1u) << "a stopped sender sends nothing";
}

}  // namespace

// Runs the real tumbleplum_events program on 127.0.0.1 over each of its stores
// (a SQLite file; a PostgreSQL server of the test's own) and drives it with raw
// requests and with the game's own client: the sender, the HTTP client and the batches.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <json/json.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Classes/data/PlayData.h"
#include "Classes/web/KTHelper.h"
#include "Classes/web/KTHttpRequest.h"
#include "Classes/web/PostData.h"
#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/LoopbackServer.h"
#include "events/ServiceUnderTest.h"

namespace {

using eventstest::AnswerLosingProxy;
using eventstest::ServiceProcess;
using eventstest::StoreUnderTest;

// Before main(): the sender thread makes a pass every 0.2 s in this program.
const bool environmentSet = [] {
    setenv("TUMBLEPLUM_EVENTS_INTERVAL", "0.2", 1);
    unsetenv("TUMBLEPLUM_EVENTS_URL");
    return true;
}();

tp::HttpResponse send(const std::string& url, const std::string& body, std::vector<std::string> headers,
                      tp::HttpMethod method = tp::HttpMethod::Post) {
    tp::HttpClient client;
    tp::HttpRequest request;
    request.url = url;
    request.method = method;
    request.body = body;
    request.headers = std::move(headers);
    request.connectTimeout = 10;
    request.transferTimeout = 30;
    std::vector<tp::HttpResponse> got;
    client.send(request, [&](tp::HttpClient*, const tp::HttpResponse& r) { got.push_back(r); });
    tptest::pumpUntil([&] { client.dispatchResponses(); }, [&] { return !got.empty(); }, 40);
    return got.empty() ? tp::HttpResponse{} : got.front();
}

Json::Value parse(const std::string& text) {
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    reader->parse(text.data(), text.data() + text.size(), &value, &errors);
    return value;
}

#define EV(seq, time) "{\"type\":\"lead\",\"value\":{\"seq\":" #seq "},\"time\":" #time "}"
const char* kEvent = "[" EV(1, 5) "]";

// Dispatches the game client's answers until done() (bounded).
bool pumpGame(const std::function<bool()>& done, double seconds = 30) {
    return tptest::pumpUntil([] { tp::HttpClient::getInstance()->dispatchResponses(); }, done, seconds);
}

// The same, making the sender's passes here rather than waiting for its thread.
bool sendAndPump(const std::function<bool()>& done, double seconds = 30) {
    return tptest::pumpUntil(
        [] {
            KTHelper::sendPendingPosts();
            tp::HttpClient::getInstance()->dispatchResponses();
        },
        done, seconds);
}

// One failing pass: sent, and its answer handled, with short waits (about a millisecond).
void failOnce(PlayData* data) {
    KTHelper::sendPendingPosts();
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (data->sentPostCount() > 0 && std::chrono::steady_clock::now() < end) {
        tp::HttpClient::getInstance()->dispatchResponses();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

// Every test runs once over each store.
class EventService : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        store_ = std::make_unique<StoreUnderTest>(GetParam());
        ASSERT_EQ(store_->problem(), "");
        service_ = std::make_unique<ServiceProcess>(store_->db());
        ASSERT_GT(service_->port(), 0) << "the service did not start";
    }
    void TearDown() override {
        service_.reset();
        store_.reset();
    }

    // The game's record and client as the game has them, queues empty, pointed at url.
    PlayData* gameAt(const std::string& url) {
        PlayData* data = PlayData::data();
        for (PostData* post : data->takePendingPosts()) post->release();
        KTHttpRequest::sharedRequest()->setBaseUrl(url);
        return data;
    }

    std::unique_ptr<StoreUnderTest> store_;
    std::unique_ptr<ServiceProcess> service_;
};

TEST_P(EventService, StoresTheValidEventsAndNamesWhatItRefuses) {
    struct Case {
        const char* name;
        const char* path;
        std::string body;
        std::vector<std::string> headers;
        long status;
        const char* answerPart;
        int stored;  // -1: no count in the answer
    };
    const std::string deep = std::string(1000, '[') + std::string(1000, ']');
    const std::vector<Case> cases = {
        {"one event", "/events", kEvent, {"UUID:phone-1"}, 200, "\"refused\":[]", 1},
        {"older nested retry", "/events", "[[" EV(2, 6) "]]", {"1", "UUID:phone-1"}, 200, "\"duplicate\":false", 1},
        {"a refused element among good ones", "/events", "[" EV(3, 7) ",{\"type\":\"lead\"}," EV(4, 8) "]",
         {"UUID:phone-1"}, 200, "body[1] has no \\\"value\\\" object", 2},
        {"a NUL inside a value", "/events", "[{\"type\":\"note\",\"value\":{\"s\":\"a\\u0000b\"},\"time\":9}]",
         {"UUID:phone-1"}, 200, "\"stored\":1", 1},
        {"no UUID", "/events", kEvent, {}, 400, "UUID", -1},
        {"a control character in the batch id", "/events", kEvent, {"UUID:phone-1", "Batch-Id:a\tb"}, 400,
         "Batch-Id header", -1},
        {"not an array", "/events", "{\"type\":\"lead\"}", {"UUID:phone-1"}, 400, "array", -1},
        {"1,000 deep", "/events", deep, {"UUID:phone-1"}, 400, "nested deeper than 32", -1},
        {"too large", "/events", "[" + std::string(5 * 1024 * 1024, ' ') + "]", {"UUID:phone-1"}, 413, "", -1},
        {"elsewhere", "/other", kEvent, {"UUID:phone-1"}, 400, "only POST /events", -1},
    };
    for (const Case& c : cases) {
        tp::HttpResponse response = send(service_->url() + c.path, c.body, c.headers);
        EXPECT_TRUE(response.completed) << c.name;
        EXPECT_EQ(response.statusCode, c.status) << c.name << ": " << response.body;
        EXPECT_NE(response.body.find(c.answerPart), std::string::npos) << c.name << ": " << response.body;
        if (c.stored >= 0) {
            EXPECT_EQ(parse(response.body)["stored"].asInt(), c.stored) << c.name;
        }
    }
    EXPECT_EQ(store_->rows(), (std::vector<std::string>{
                                  "phone-1|lead|{\"seq\":1}|5", "phone-1|lead|{\"seq\":2}|6", "phone-1|lead|{\"seq\":3}|7",
                                  "phone-1|lead|{\"seq\":4}|8", "phone-1|note|{\"s\":\"a\\u0000b\"}|9"}));
}

TEST_P(EventService, StoresAHostileDeviceNameAsPlainText) {
    const std::string device = "x'); DROP TABLE events; --";
    tp::HttpResponse response = send(service_->url() + "/events", kEvent, {"UUID:" + device});
    EXPECT_EQ(response.statusCode, 200);
    EXPECT_EQ(store_->rows(), (std::vector<std::string>{device + "|lead|{\"seq\":1}|5"}));
}

// Several processes share one store; a batch id seen before from the same device is stored once,
// whichever process gets it.
TEST_P(EventService, ABatchIdIsStoredOnceAcrossProcesses) {
    ServiceProcess second(store_->db());
    ASSERT_GT(second.port(), 0);
    struct Case {
        std::string url;
        const char* device;
        const char* batchId;
        bool duplicate;
    };
    const std::vector<Case> cases = {
        {service_->url(), "phone-1", "run-1", false},
        {second.url(), "phone-1", "run-1", true},
        {service_->url(), "phone-1", "run-1", true},
        {second.url(), "phone-2", "run-1", false},  // another device's batch of the same name
        {second.url(), "phone-1", "run-2", false},
    };
    for (const Case& c : cases) {
        tp::HttpResponse response =
            send(c.url + "/events", kEvent, {std::string("UUID:") + c.device, std::string("Batch-Id:") + c.batchId});
        ASSERT_EQ(response.statusCode, 200) << response.body;
        Json::Value answer = parse(response.body);
        EXPECT_EQ(answer["duplicate"].asBool(), c.duplicate) << c.device << " " << c.batchId;
        EXPECT_EQ(answer["stored"].asInt(), c.duplicate ? 0 : 1);
    }
    EXPECT_EQ(store_->rows().size(), 3u);
}

TEST_P(EventService, AnswersHealthChecks) {
    tp::HttpResponse response = send(service_->url() + "/health", "", {}, tp::HttpMethod::Get);
    EXPECT_EQ(response.statusCode, 200);
    Json::Value answer = parse(response.body);
    EXPECT_EQ(answer["status"].asString(), "ok");
    EXPECT_EQ(answer["store"].asString(), GetParam());
}

// 200 connections that never send a byte and 20 that trickle a header byte a second
// hold threads of their own; a valid request is answered at once beside them.
TEST_P(EventService, SlowClientsDoNotHoldUpAValidRequest) {
    auto connectOnce = [&] {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(service_->port()));
        EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        return fd;
    };
    std::vector<int> idle;
    for (int i = 0; i < 200; ++i) idle.push_back(connectOnce());
    std::vector<int> trickling;
    for (int i = 0; i < 20; ++i) trickling.push_back(connectOnce());
    std::atomic<bool> done{false};
    std::thread trickle([&] {
        const std::string head = "POST /events HTTP/1.1\r\nHost: x\r\nUUID: slow\r\n";
        for (size_t at = 0; at < head.size() && !done; ++at) {
            for (int fd : trickling) ::send(fd, &head[at], 1, MSG_NOSIGNAL);
            for (int i = 0; i < 10 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    auto start = std::chrono::steady_clock::now();
    tp::HttpResponse response = send(service_->url() + "/events", kEvent, {"UUID:phone-1"});
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    done = true;
    trickle.join();
    for (int fd : idle) ::close(fd);
    for (int fd : trickling) ::close(fd);
    EXPECT_EQ(response.statusCode, 200);
    // Well under a second on an idle machine; the bound leaves room for a loaded or sanitizer one,
    // and is far below the 15 to 60 s a fixed pool of threads took.
    EXPECT_LT(took, 8.0);
}

// The proxy loses the service's first two answers after the batch was stored: the game
// sends the batch again under its id, and the service stores it once.
TEST_P(EventService, ALostAnswerStoresNoDuplicate) {
    AnswerLosingProxy proxy(service_->port(), 2);
    PlayData* data = gameAt(proxy.url());
    KTHelper::postLead(1);
    KTHelper::postLead(2);
    ASSERT_TRUE(sendAndPump([&] { return data->pendingPostCount() == 0 && data->sentPostCount() == 0 && proxy.forwarded() >= 3; }));
    auto rows = store_->rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].substr(0, rows[0].rfind('|')), "Default|lead|{\"seq\":2}");
    EXPECT_EQ(rows[1].substr(0, rows[1].rfind('|')), "Default|lead|{\"seq\":1}");
}

// The service refuses one event of a batch: the others are stored, the refused one is dropped
// with a log line and never sent again.
TEST_P(EventService, ARefusedEventIsDroppedAndBlocksNothing) {
    std::vector<std::string> errors;
    tp::setLogSink([&](tp::LogLevel level, const std::string& line) {
        if (level == tp::LogLevel::Error) errors.push_back(line);
    });
    PlayData* data = gameAt(service_->url());
    KTHelper::postLead(1);
    PostData* broken = PostData::create(0, "{\"type\":\"lead\",\"time\":3}");
    data->addPendingPost(broken);
    broken->release();
    KTHelper::postLead(2);
    ASSERT_TRUE(sendAndPump([&] { return data->pendingPostCount() == 0 && data->sentPostCount() == 0 && store_->rows().size() == 2; }));
    KTHelper::postLead(3);
    ASSERT_TRUE(sendAndPump([&] { return store_->rows().size() == 3 && data->sentPostCount() == 0; }));
    for (int pass = 0; pass < 5; ++pass) failOnce(data);  // a few more passes: nothing more goes out
    tp::setLogSink(nullptr);
    EXPECT_EQ(store_->rows().size(), 3u);
    EXPECT_EQ(data->pendingPostCount(), 0u);
    int refusedLines = 0;
    for (const std::string& line : errors) refusedLines += line.find("refused event") != std::string::npos;
    EXPECT_EQ(refusedLines, 1);
}

// About 1,100 failing passes against a refused port (each of which used to nest the batch one level
// deeper), then the live service: every event arrives exactly once and the sender thread still runs.
TEST_P(EventService, AThousandFailuresThenEveryEventArrivesOnce) {
    tp::setLogSink([](tp::LogLevel, const std::string&) {});  // 1,100 failure lines
    PlayData* data = gameAt("http://127.0.0.1:" + std::to_string(tptest::closedPort()));
    const int kPasses = 1100;
    int queued = 0;
    for (int pass = 0; pass < kPasses; ++pass) {
        if (pass % 12 == 0) KTHelper::postLead(++queued);
        failOnce(data);
    }
    tp::setLogSink(nullptr);
    EXPECT_EQ(data->pendingPostCount(), static_cast<size_t>(queued));

    KTHttpRequest::sharedRequest()->setBaseUrl(service_->url());
    // The sender thread's own passes deliver them (started again if an earlier test here stopped it).
    KTHelper::threadStart();
    ASSERT_TRUE(pumpGame([&] { return store_->rows().size() >= static_cast<size_t>(queued) && data->sentPostCount() == 0; }));
    std::multiset<std::string> seqs;
    for (const std::string& row : store_->rows()) seqs.insert(row.substr(0, row.rfind('|')));
    EXPECT_EQ(seqs.size(), static_cast<size_t>(queued));
    for (int seq = 1; seq <= queued; ++seq) {
        EXPECT_EQ(seqs.count("Default|lead|{\"seq\":" + std::to_string(seq) + "}"), 1u) << "seq " << seq;
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, EventService, ::testing::Values("sqlite", "postgresql"),
                         [](const ::testing::TestParamInfo<const char*>& param) { return std::string(param.param); });

TEST(EventServiceProgram, StopsByItselfAndRefusesBadArguments) {
    StoreUnderTest store("sqlite");
    ServiceProcess timed(store.db(), {"--exit-after", "0.3"});
    ASSERT_GT(timed.port(), 0);
    ASSERT_TRUE(timed.waitFor(20));
    EXPECT_TRUE(WIFEXITED(timed.status()) && WEXITSTATUS(timed.status()) == 0);

    ServiceProcess bad(store.db(), {"--port", "seventy"});
    EXPECT_EQ(bad.port(), 0);
    ASSERT_TRUE(bad.waitFor(20));
    EXPECT_EQ(WEXITSTATUS(bad.status()), 2);
}

TEST(EventServiceProgram, TheGameSenderThreadDeliversFailedBatchesThenStopsAtOnce) {
    PlayData* data = PlayData::data();
    for (PostData* post : data->takePendingPosts()) post->release();

    // Nothing listens yet: the first batch fails and its events go back to the queue.
    KTHttpRequest::sharedRequest()->setBaseUrl("http://127.0.0.1:" + std::to_string(tptest::closedPort()));
    KTHelper::postLead(1);
    KTHelper::postLead(2);
    ASSERT_TRUE(pumpGame([&] { return data->pendingPostCount() == 2 && data->sentPostCount() == 0; }));

    StoreUnderTest store("sqlite");
    ServiceProcess service(store.db());
    KTHttpRequest::sharedRequest()->setBaseUrl(service.url());
    KTHelper::postLead(3);
    ASSERT_TRUE(pumpGame([&] { return store.rows().size() == 3 && data->sentPostCount() == 0; }));
    // Newest first, in one flat batch; each row keeps the game's time.
    auto rows = store.rows();
    ASSERT_EQ(rows.size(), 3u);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].substr(0, rows[i].rfind('|')), "Default|lead|{\"seq\":" + std::to_string(3 - i) + "}");
    }
    EXPECT_EQ(data->pendingPostCount(), 0u);

    // A sender stuck in its pass or its wait would hold this up; the bound leaves a loaded machine room.
    auto start = std::chrono::steady_clock::now();
    KTHelper::threadStop();
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(took, 10.0);
    KTHelper::postLead(4);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(data->pendingPostCount(), 1u) << "a stopped sender sends nothing";
}

}  // namespace

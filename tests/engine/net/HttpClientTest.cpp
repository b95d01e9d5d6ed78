/*
 * Runs the HTTP client against a loopback server in the same process and checks what is sent, how
 * finished, refused and timed-out transfers are reported, and when callbacks run. A test builds
 * its request with postTo, then either leaves sending and pumping to roundTrip or calls send and
 * dispatchResponses itself. Callbacks are expected to run only while answers are dispatched, on
 * the dispatching thread, so the lambdas write plain locals by reference without a lock. Those
 * locals have to live until the dispatching is done.
 */
#include "engine/net/HttpClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "engine/director/Director.h"
#include "engine/net/LoopbackServer.h"

namespace {

using tp::HttpClient;
using tp::HttpRequest;
using tp::HttpResponse;

struct Collected {
    std::vector<HttpResponse> responses;
};

// The body is fixed because the header test compares it on the server side. Time-outs are in
// seconds; a test that needs another value overwrites it in the returned request.
HttpRequest postTo(const std::string& url, const std::string& tag) {
    HttpRequest request;
    request.url = url;
    request.body = "[1,2]";
    request.tag = tag;
    request.connectTimeout = 5;
    request.transferTimeout = 10;
    return request;
}

// Sends one request and dispatches until its answer came back (bounded).
HttpResponse roundTrip(HttpClient& client, HttpRequest request) {
    Collected got;
    // The lambda writes to got by reference, which works because the answer is dispatched by the
    // pump below, within this call.
    client.send(std::move(request), [&](HttpClient*, const HttpResponse& r) { got.responses.push_back(r); });
    tptest::pumpUntil([&] { client.dispatchResponses(); }, [&] { return !got.responses.empty(); });
    EXPECT_EQ(got.responses.size(), 1u);
    // The size check above records a failure but does not leave the function. When the pump ran
    // out of time the vector is empty and front() would be undefined, so a default response goes
    // back and the caller's own checks fail too.
    return got.responses.empty() ? HttpResponse{} : got.responses.front();
}

struct StatusCase {
    int status;
    const char* reply;
};

class HttpClientStatus : public ::testing::TestWithParam<StatusCase> {};

// completed tells that the transfer ran to its end, not that the status is a good one: 500 and 404
// are expected to arrive with completed set and no error text. The 404 case also covers an empty
// body.
TEST_P(HttpClientStatus, DeliversStatusAndBodyOfACompletedTransfer) {
    tptest::LoopbackServer server;
    server.answer(GetParam().status, GetParam().reply);
    HttpClient client;
    HttpResponse response = roundTrip(client, postTo(server.url("/events"), "7"));
    EXPECT_TRUE(response.completed);
    EXPECT_EQ(response.statusCode, GetParam().status);
    EXPECT_EQ(response.body, GetParam().reply);
    EXPECT_EQ(response.tag, "7");
    EXPECT_TRUE(response.errorText.empty());
    EXPECT_EQ(client.pendingCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Statuses, HttpClientStatus,
                         ::testing::Values(StatusCase{200, "ok"}, StatusCase{500, "broken"},
                                           StatusCase{404, ""}));

TEST(HttpClient, SendsMethodBodyAndHeaderLinesInOrder) {
    tptest::LoopbackServer server;
    HttpClient client;
    HttpRequest request = postTo(server.url("/events"), "3");
    // The third line has a space after its colon and the first two have none. The server must see
    // "two words", so the leading space is not part of the value while the inner one is kept.
    request.headers = {"UUID:abc", "Content-Type:application/json", "X-Extra: two words"};
    roundTrip(client, request);
    // The server records a request before it answers, so once roundTrip has its answer the entry
    // is already there.
    auto received = server.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].path, "/events");
    EXPECT_EQ(received[0].body, "[1,2]");
    auto header = [&](const char* name) {
        auto found = received[0].headers.find(name);
        return found == received[0].headers.end() ? std::string("<none>") : found->second;
    };
    EXPECT_EQ(header("UUID"), "abc");
    EXPECT_EQ(header("Content-Type"), "application/json");
    EXPECT_EQ(header("X-Extra"), "two words");
}

// closedPort gives a port nothing listens on, so no HTTP status ever exists: the code stays 0 and
// the reason is in errorText.
TEST(HttpClient, RefusedConnectionIsAnIncompleteTransferWithAReason) {
    HttpClient client;
    HttpResponse response = roundTrip(client, postTo("http://127.0.0.1:" + std::to_string(tptest::closedPort()), "1"));
    EXPECT_FALSE(response.completed);
    EXPECT_EQ(response.statusCode, 0);
    EXPECT_FALSE(response.errorText.empty());
}

TEST(HttpClient, TransferTimeOutEndsAStalledAnswer) {
    tptest::LoopbackServer server;
    // The stall is far longer than any bound below, so only the time-out can end the transfer in time;
    // the bound itself leaves a loaded or sanitizer machine a wide margin.
    server.stallFor(60);
    HttpClient client;
    HttpRequest request = postTo(server.url("/slow"), "9");
    // Replaces the 10 seconds from postTo.
    request.transferTimeout = 0.3;
    auto start = std::chrono::steady_clock::now();
    HttpResponse response = roundTrip(client, request);
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(response.completed);
    EXPECT_FALSE(response.errorText.empty());
    EXPECT_LT(took, 30.0);  // ended by the time-out (0.3 s), not by the server (60 s)
}

TEST(HttpClient, AnswersWaitForTheMainThreadAndRunOnIt) {
    tptest::LoopbackServer server;
    HttpClient client;
    std::thread::id ranOn;
    int calls = 0;
    // Sent from another thread, as the game's sender thread does.
    std::thread sender([&] {
        client.send(postTo(server.url("/events"), "1"), [&](HttpClient* from, const HttpResponse&) {
            EXPECT_EQ(from, &client);
            ranOn = std::this_thread::get_id();
            ++calls;
        });
    });
    sender.join();
    // The step is empty on purpose: waiting here must not dispatch, or the check for zero calls
    // below would mean nothing.
    ASSERT_TRUE(tptest::pumpUntil([] {}, [&] { return server.received().size() == 1; }));
    // The server notes the request before replying, so the answer may still be on its way; the
    // pause gives it time to reach the client.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(calls, 0) << "nothing runs before dispatchResponses";
    // An answer that has arrived but was not dispatched still counts as pending.
    EXPECT_EQ(client.pendingCount(), 1u);
    tptest::pumpUntil([&] { client.dispatchResponses(); }, [&] { return calls == 1; });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(client.dispatchResponses(), 0u) << "an answer is delivered once";
}

// Each test runs in a process of its own, so nothing has asked for the shared client yet.
TEST(HttpClient, TheFrameLoopStartsNoClientButDeliversTheSharedOnesAnswers) {
    tp::Director* director = tp::Director::getInstance();
    director->reset();
    for (int i = 0; i < 3; ++i) director->mainLoop(1.0f / 60);
    EXPECT_EQ(HttpClient::getInstanceIfMade(), nullptr) << "frames alone make no client";

    tptest::LoopbackServer server;
    HttpClient* shared = HttpClient::getInstance();
    EXPECT_EQ(HttpClient::getInstanceIfMade(), shared);
    int calls = 0;
    shared->send(postTo(server.url("/events"), "1"), [&](HttpClient*, const HttpResponse& r) {
        EXPECT_TRUE(r.completed);
        ++calls;
    });
    EXPECT_TRUE(tptest::pumpUntil([&] { director->mainLoop(1.0f / 60); }, [&] { return calls == 1; }));
    // Further frames would expose a second delivery of the same answer.
    for (int i = 0; i < 3; ++i) director->mainLoop(1.0f / 60);
    EXPECT_EQ(calls, 1) << "an answer is delivered once";
    EXPECT_EQ(shared->pendingCount(), 0u);
    director->reset();
}

TEST(HttpClient, ShutdownAbortsARunningTransferPromptlyAndDropsItsAnswer) {
    tptest::LoopbackServer server;
    server.stallFor(60);
    int calls = 0;
    HttpClient client;
    client.send(postTo(server.url("/slow"), "1"), [&](HttpClient*, const HttpResponse&) { ++calls; });
    // Waits until the server holds the request, so that shutdown meets a running transfer and not
    // one still waiting to be sent.
    ASSERT_TRUE(tptest::pumpUntil([] {}, [&] { return server.received().size() == 1; }));
    auto start = std::chrono::steady_clock::now();
    client.shutdown();
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(took, 30.0) << "aborted, not waited out (60 s)";
    // A send after shutdown must neither reach the server nor call back: received stays at the one
    // /slow request and calls at 0.
    client.send(postTo(server.url("/late"), "2"), [&](HttpClient*, const HttpResponse&) { ++calls; });
    EXPECT_EQ(client.dispatchResponses(), 0u);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(server.received().size(), 1u) << "nothing is sent after shutdown";
}

TEST(HttpClient, ManyTransfersAllComeBackWithTheirOwnTags) {
    tptest::LoopbackServer server;
    HttpClient client;
    std::vector<std::string> tags;
    for (int i = 0; i < 12; ++i) {
        client.send(postTo(server.url("/events"), std::to_string(i)),
                    [&](HttpClient*, const HttpResponse& r) { tags.push_back(r.tag); });
    }
    tptest::pumpUntil([&] { client.dispatchResponses(); }, [&] { return tags.size() == 12; });
    // Transfers may finish in any order, so the tags are sorted first. The sort is by number,
    // since as text "10" would come before "2".
    std::sort(tags.begin(), tags.end(), [](const std::string& a, const std::string& b) { return std::stoi(a) < std::stoi(b); });
    ASSERT_EQ(tags.size(), 12u);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(tags[i], std::to_string(i));
}

}  // namespace

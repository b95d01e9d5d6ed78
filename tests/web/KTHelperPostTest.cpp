/*
 * Follows lead events from the queue through numbered batches to a loopback HTTP server and checks
 * what each kind of answer does to them. postLead() queues an event, sendPendingPosts() turns the
 * queue into requests, and a sent batch waits in the player record under its number until its
 * answer is handled. The record, the key-value store and the request object are shared by all the
 * tests, so the fixture resets them around each one. Answers have to be waited for before the
 * queues are checked.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <ctime>
#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "Classes/data/PlayData.h"
#include "Classes/web/KTHelper.h"
#include "Classes/web/KTHttpRequest.h"
#include "engine/storage/KeyValueStore.h"
#include "support/JsonText.h"
#include "web/WebTestEnvironment.h"

namespace {

Json::Value parse(const std::string& text) { return parseJsonText(text); }

// The "seq" of each event of a batch, nested batches shown as their own lists.
std::string seqs(const Json::Value& batch) {
    // Nested arrays keep their brackets: events 3, 2, 1 in one flat batch give "[3,2,1]", but a
    // batch inside another would give "[3,[2,1]]", so wrong nesting fails a plain string
    // comparison.
    std::string out = "[";
    for (Json::ArrayIndex i = 0; i < batch.size(); ++i) {
        if (i) out += ",";
        out += batch[i].isArray() ? seqs(batch[i]) : std::to_string(batch[i]["value"]["seq"].asInt());
    }
    return out + "]";
}

// Each test gets its own server, whose list of received requests starts empty, while `data` is the
// one shared player record.
class EventPosting : public ::testing::Test {
protected:
    void SetUp() override {
        data = PlayData::data();
        webtest::dropQueues(data);
        ASSERT_EQ(data->sentPostCount(), 0u);
        // From 0 the next batch gets number 1, which the numbering test relies on.
        data->setPostingIndex(0);
        // Overwrites an identity left by an earlier test, such as "device-42".
        tp::KeyValueStore::shared().setStringForKey("device", "");
        KTHttpRequest::sharedRequest()->setBaseUrl(server.url());
    }
    void TearDown() override {
        // Requests still in flight must be answered while the server exists; it is destroyed with
        // the fixture right after this.
        webtest::answerAll(data);
        webtest::dropQueues(data);
        // The address of this server is useless to later tests.
        KTHttpRequest::sharedRequest()->setBaseUrl("");
    }

    // One pass and its answers: the seq list of every request it made, with its Batch-Id, sorted.
    std::vector<std::pair<std::string, std::string>> passRequests() {
        // The server keeps the requests of the whole test, so only those past this count belong to
        // the pass.
        size_t before = server.received().size();
        KTHelper::sendPendingPosts();
        EXPECT_TRUE(webtest::answerAll(data));
        std::vector<std::pair<std::string, std::string>> out;
        auto received = server.received();
        for (size_t i = before; i < received.size(); ++i) {
            // A missing header becomes an empty id, which callers can check for.
            auto id = received[i].headers.find("Batch-Id");
            out.emplace_back(seqs(parse(received[i].body)), id == received[i].headers.end() ? "" : id->second);
        }
        // Requests of one pass travel side by side and arrive in any order.
        std::sort(out.begin(), out.end());
        // The order is by seq list as text, so "[2,1]" comes before "[3]" and callers may rely on
        // positions.
        return out;
    }

    // Posts what is queued and waits for the answer; returns the body the service got.
    std::string sendAndAnswer() {
        size_t before = server.received().size();
        // The number of the new batch; 0 would mean that nothing was sent.
        int number = KTHelper::sendPendingPosts();
        EXPECT_NE(number, 0);
        EXPECT_TRUE(webtest::answerAll(data));
        auto received = server.received();
        // The queued events have to travel in a single request, or back() would show only part of
        // them.
        EXPECT_EQ(received.size(), before + 1);
        return received.empty() ? "" : received.back().body;
    }

    tptest::LoopbackServer server;
    PlayData* data = nullptr;
};

TEST_F(EventPosting, ABatchHoldsTheQueuedEventsNewestFirstStampedWithTheTime) {
    // The clock is read on both sides of the posting, so the check holds even if the second
    // changes in between.
    std::time_t before = std::time(nullptr);
    KTHelper::postLead(1);
    KTHelper::postLead(2);
    KTHelper::postLead(3);
    std::time_t after = std::time(nullptr);
    EXPECT_EQ(data->pendingPostCount(), 3u);

    Json::Value batch = parse(sendAndAnswer());
    ASSERT_TRUE(batch.isArray());
    EXPECT_EQ(seqs(batch), "[3,2,1]");
    for (const Json::Value& event : batch) {
        EXPECT_EQ(event["type"].asString(), "lead");
        EXPECT_GE(event["time"].asInt64(), before);
        EXPECT_LE(event["time"].asInt64(), after);
    }
    EXPECT_EQ(data->pendingPostCount(), 0u);
    EXPECT_EQ(data->sentPostCount(), 0u) << "a batch answered 200 is gone";
}

TEST_F(EventPosting, BatchesAreNumberedFromOneAndWaitUnderTheirNumberUntilAnswered) {
    KTHelper::postLead(5);
    EXPECT_EQ(KTHelper::sendPendingPosts(), 1);
    // Looked up before answerAll() runs, while the batch still waits for its answer.
    PostData* waiting = data->getPostData(1);
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(seqs(parse(waiting->getText())), "[5]");
    ASSERT_TRUE(webtest::answerAll(data));
    EXPECT_EQ(data->getPostData(1), nullptr);

    KTHelper::postLead(6);
    // Numbering goes on after batch 1 has been answered and removed; its number is not used again.
    EXPECT_EQ(KTHelper::sendPendingPosts(), 2);
}

TEST_F(EventPosting, HeadersCarryTheDeviceIdentityAndJsonType) {
    struct Case {
        const char* stored;  // null: never written
        const char* uuid;
    };
    const Case cases[] = {{nullptr, "Default"}, {"", "Default"}, {"device-42", "device-42"}};
    for (const Case& c : cases) {
        if (c.stored) tp::KeyValueStore::shared().setStringForKey("device", c.stored);
        KTHelper::postLead(1);
        sendAndAnswer();
        const auto request = server.received().back();
        auto header = [&](const char* name) {
            auto found = request.headers.find(name);
            return found == request.headers.end() ? std::string("<none>") : found->second;
        };
        EXPECT_EQ(request.path, "/events");
        EXPECT_EQ(header("UUID"), c.uuid);
        EXPECT_EQ(header("Content-Type"), "application/json");
        // This run's random part and the batch number.
        std::string id = header("Batch-Id");
        // The posting index is already one past the batch just sent: after batch 1 it is 2, and
        // the id must end in "-1".
        EXPECT_EQ(id.substr(id.find('-') + 1), std::to_string(data->getPostingIndex() - 1)) << id;
        // The dash at position 16 means that the random part is 16 characters long.
        EXPECT_EQ(id.find('-'), 16u) << id;
    }
}

TEST_F(EventPosting, WithNothingQueuedNothingIsSent) {
    EXPECT_EQ(KTHelper::sendPendingPosts(), 0);
    EXPECT_TRUE(server.received().empty());
    EXPECT_EQ(data->sentPostCount(), 0u);
}

TEST_F(EventPosting, WithNoServiceSetEventsStayQueuedUntilOneIs) {
    KTHttpRequest::sharedRequest()->setBaseUrl("");
    KTHelper::postLead(1);
    KTHelper::postLead(2);
    // With no service the events do not even become a batch, so they stay pending and no number is
    // given out.
    EXPECT_EQ(KTHelper::sendPendingPosts(), 0);
    EXPECT_EQ(data->pendingPostCount(), 2u);
    EXPECT_EQ(data->sentPostCount(), 0u);

    KTHttpRequest::sharedRequest()->setBaseUrl(server.url());
    EXPECT_EQ(seqs(parse(sendAndAnswer())), "[2,1]");
}

// What an answer means for a batch of events 2 and 1, seen in the pass after it that also carries event 3.
TEST_F(EventPosting, AFailedBatchGoesOutAgainFlatKeepingItsIdOnlyWhereTheServiceMayHoldIt) {
    struct Case {
        const char* name;
        int status;    // the service's answer
        bool refused;  // no service listening at all
        const char* next;  // the seq lists of the next pass's requests; "=" after one that kept its Batch-Id
    };
    // An answer of 500, 503, 429 or 201 shows that the batch reached the service, so it is
    // repeated unchanged under its old id, apart from event 3. After 404 or 400 its events are
    // dropped. A refused connection means that nothing arrived, so events 1 and 2 are free to join
    // event 3 in a new batch.
    const Case cases[] = {
        {"server error: sent again as it was", 500, false, "[2,1]= [3]"},
        {"unavailable", 503, false, "[2,1]= [3]"},
        {"too many requests", 429, false, "[2,1]= [3]"},
        {"created is not ok", 201, false, "[2,1]= [3]"},
        {"not found: refused for good", 404, false, "[3]"},
        {"bad request: refused for good", 400, false, "[3]"},
        {"no connection: never seen, joins the new events", 200, true, "[3,2,1]"},
    };
    for (const Case& c : cases) {
        webtest::dropQueues(data);
        server.answer(c.status);
        KTHttpRequest::sharedRequest()->setBaseUrl(
            c.refused ? "http://127.0.0.1:" + std::to_string(tptest::closedPort()) : server.url());
        KTHelper::postLead(1);
        KTHelper::postLead(2);
        // Stays empty for the refused row, so no id can count as kept there.
        auto first = c.refused ? std::vector<std::pair<std::string, std::string>>{} : passRequests();
        if (c.refused) {
            ASSERT_NE(KTHelper::sendPendingPosts(), 0);
            ASSERT_TRUE(webtest::answerAll(data));
        }
        // Whatever the status, an answered batch no longer counts as sent and waiting.
        EXPECT_EQ(data->sentPostCount(), 0u) << c.name;

        server.answer(200);
        KTHttpRequest::sharedRequest()->setBaseUrl(server.url());
        KTHelper::postLead(3);
        std::string next;
        for (const auto& [seqList, id] : passRequests()) {
            // The first pass made a single request, so its front entry is the batch of events 2
            // and 1.
            bool sameId = !first.empty() && id == first.front().second;
            // For a 500, "[2,1]" comes back with its old id and "[3]" with a new one, which builds
            // "[2,1]= [3]".
            next += (next.empty() ? "" : " ") + seqList + (sameId ? "=" : "");
            EXPECT_FALSE(id.empty()) << c.name << ": every batch carries an id";
        }
        EXPECT_EQ(next, c.next) << c.name;
        EXPECT_EQ(data->pendingPostCount(), 0u) << c.name;
        EXPECT_EQ(data->sentPostCount(), 0u) << c.name;
    }
}

// Failing again and again never nests a batch: each one stays a flat array of events.
TEST_F(EventPosting, BatchesFailingTwiceStayFlat) {
    server.answer(503);
    KTHelper::postLead(1);
    auto first = passRequests();
    KTHelper::postLead(2);
    auto second = passRequests();
    server.answer(200);
    KTHelper::postLead(3);
    auto third = passRequests();
    ASSERT_EQ(first.size(), 1u);
    // Each pass repeats every failed batch on its own and adds one for the new event, hence 1, 2
    // and then 3 requests.
    ASSERT_EQ(second.size(), 2u);
    ASSERT_EQ(third.size(), 3u);
    EXPECT_EQ(first[0].first, "[1]");
    // Compares the pairs, so both the events and the Batch-Id must match.
    EXPECT_EQ(second[0], first[0]) << "the same events under the same id";
    EXPECT_EQ(third[0], first[0]);
    EXPECT_EQ(third[1], second[1]);
    EXPECT_EQ(third[2].first, "[3]");
    // A set drops duplicates, so a size of 3 proves that the ids differ.
    std::set<std::string> ids = {first[0].second, second[1].second, third[2].second};
    EXPECT_EQ(ids.size(), 3u) << "each new batch gets its own id";
}

TEST_F(EventPosting, AnAnswerForAnUnknownBatchChangesNothing) {
    KTHelper::postLead(1);
    // Built by hand and passed straight to the handler, so no request is behind it.
    tp::HttpResponse stray;
    stray.completed = true;
    stray.statusCode = 500;
    // One number that no batch has, and two tags that are not numbers at all.
    for (const char* tag : {"77", "", "x1"}) {
        stray.tag = tag;
        KTHttpRequest::sharedRequest()->postRequestFinished(tp::HttpClient::getInstance(), &stray);
    }
    // A null response has to be tolerated as well.
    KTHttpRequest::sharedRequest()->postRequestFinished(tp::HttpClient::getInstance(), nullptr);
    EXPECT_EQ(data->pendingPostCount(), 1u);
    EXPECT_EQ(data->sentPostCount(), 0u);
}

TEST_F(EventPosting, AnEventTextThatDoesNotParseIsSentAsNull) {
    PostData* broken = PostData::create(0, "{not json");
    data->addPendingPost(broken);
    // The queue keeps its own reference, so the one from create() is given up here.
    broken->release();
    KTHelper::postLead(4);
    Json::Value batch = parse(sendAndAnswer());
    // The broken text does not hold up the batch: it keeps its place as null, at index 1 because
    // the newer event 4 comes first.
    ASSERT_EQ(batch.size(), 2u);
    EXPECT_EQ(batch[0]["value"]["seq"].asInt(), 4);
    EXPECT_TRUE(batch[1].isNull());
}

}  // namespace

#include <gtest/gtest.h>
#include <json/json.h>

#include <ctime>
#include <memory>

#include "Classes/data/PlayData.h"
#include "Classes/web/KTHelper.h"
#include "Classes/web/KTHttpRequest.h"
#include "engine/storage/KeyValueStore.h"
#include "web/WebTestEnvironment.h"

namespace {

Json::Value parse(const std::string& text) {
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, &errors)) << errors << text;
    return value;
}

// The "seq" of each event of a batch, nested batches shown as their own lists.
std::string seqs(const Json::Value& batch) {
    std::string out = "[";
    for (Json::ArrayIndex i = 0; i < batch.size(); ++i) {
        if (i) out += ",";
        out += batch[i].isArray() ? seqs(batch[i]) : std::to_string(batch[i]["value"]["seq"].asInt());
    }
    return out + "]";
}

class EventPosting : public ::testing::Test {
protected:
    void SetUp() override {
        data = PlayData::data();
        webtest::dropQueues(data);
        ASSERT_EQ(data->sentPostCount(), 0u);
        data->setPostingIndex(0);
        tp::KeyValueStore::shared().setStringForKey("device", "");
        KTHttpRequest::sharedRequest()->setBaseUrl(server.url());
    }
    void TearDown() override {
        webtest::answerAll(data);
        webtest::dropQueues(data);
        KTHttpRequest::sharedRequest()->setBaseUrl("");
    }

    // Posts what is queued and waits for the answer; returns the body the service got.
    std::string sendAndAnswer() {
        size_t before = server.received().size();
        int number = KTHelper::sendPendingPosts();
        EXPECT_NE(number, 0);
        EXPECT_TRUE(webtest::answerAll(data));
        auto received = server.received();
        EXPECT_EQ(received.size(), before + 1);
        return received.empty() ? "" : received.back().body;
    }

    tptest::LoopbackServer server;
    PlayData* data = nullptr;
};

TEST_F(EventPosting, ABatchHoldsTheQueuedEventsNewestFirstStampedWithTheTime) {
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
    PostData* waiting = data->getPostData(1);
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(seqs(parse(waiting->getText())), "[5]");
    ASSERT_TRUE(webtest::answerAll(data));
    EXPECT_EQ(data->getPostData(1), nullptr);

    KTHelper::postLead(6);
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
    EXPECT_EQ(KTHelper::sendPendingPosts(), 0);
    EXPECT_EQ(data->pendingPostCount(), 2u);
    EXPECT_EQ(data->sentPostCount(), 0u);

    KTHttpRequest::sharedRequest()->setBaseUrl(server.url());
    EXPECT_EQ(seqs(parse(sendAndAnswer())), "[2,1]");
}

// How a batch can fail: an answer other than 200, or no completed transfer at all.
struct Failure {
    const char* name;
    int status;        // the service's answer
    bool refused;      // no service listening
};

class FailedBatch : public EventPosting, public ::testing::WithParamInterface<Failure> {};

TEST_P(FailedBatch, GoesOutAgainNestedInTheNextBatch) {
    const Failure& failure = GetParam();
    server.answer(failure.status);
    if (failure.refused) {
        KTHttpRequest::sharedRequest()->setBaseUrl("http://127.0.0.1:" + std::to_string(tptest::closedPort()));
    }
    KTHelper::postLead(1);
    KTHelper::postLead(2);
    ASSERT_EQ(KTHelper::sendPendingPosts(), 1);
    ASSERT_TRUE(webtest::answerAll(data));
    EXPECT_EQ(data->pendingPostCount(), 1u) << "the whole batch returns as one item";

    server.answer(200);
    KTHttpRequest::sharedRequest()->setBaseUrl(server.url());
    KTHelper::postLead(3);
    EXPECT_EQ(seqs(parse(sendAndAnswer())), "[3,[2,1]]");
    EXPECT_EQ(data->pendingPostCount(), 0u);
    EXPECT_EQ(data->sentPostCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Failures, FailedBatch,
                         ::testing::Values(Failure{"ServerError", 500, false}, Failure{"NotFound", 404, false},
                                           Failure{"CreatedIsNotOk", 201, false}, Failure{"Refused", 200, true}),
                         [](const ::testing::TestParamInfo<Failure>& param) { return std::string(param.param.name); });

TEST_F(EventPosting, BatchesFailingTwiceNestTwice) {
    server.answer(503);
    KTHelper::postLead(1);
    KTHelper::sendPendingPosts();
    ASSERT_TRUE(webtest::answerAll(data));
    KTHelper::postLead(2);
    KTHelper::sendPendingPosts();
    ASSERT_TRUE(webtest::answerAll(data));
    server.answer(200);
    KTHelper::postLead(3);
    EXPECT_EQ(seqs(parse(sendAndAnswer())), "[3,[2,[1]]]");
}

TEST_F(EventPosting, AnAnswerForAnUnknownBatchChangesNothing) {
    KTHelper::postLead(1);
    tp::HttpResponse stray;
    stray.completed = true;
    stray.statusCode = 500;
    for (const char* tag : {"77", "", "x1"}) {
        stray.tag = tag;
        KTHttpRequest::sharedRequest()->postRequestFinished(tp::HttpClient::getInstance(), &stray);
    }
    KTHttpRequest::sharedRequest()->postRequestFinished(tp::HttpClient::getInstance(), nullptr);
    EXPECT_EQ(data->pendingPostCount(), 1u);
    EXPECT_EQ(data->sentPostCount(), 0u);
}

TEST_F(EventPosting, AnEventTextThatDoesNotParseIsSentAsNull) {
    PostData* broken = PostData::create(0, "{not json");
    data->addPendingPost(broken);
    broken->release();
    KTHelper::postLead(4);
    Json::Value batch = parse(sendAndAnswer());
    ASSERT_EQ(batch.size(), 2u);
    EXPECT_EQ(batch[0]["value"]["seq"].asInt(), 4);
    EXPECT_TRUE(batch[1].isNull());
}

}  // namespace

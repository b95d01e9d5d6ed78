// KTHelper's web half: queueing events and the sender thread that posts them.
//
// The sender thread waits on a condition variable rather than sleeping, so
// threadStop() (and the exit of the process) ends it at once instead of up to
// one interval later.
#include "Classes/web/KTHelper.h"

#include <json/json.h>

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "Classes/data/PlayData.h"
#include "Classes/web/KTHttpRequest.h"
#include "Classes/web/PostData.h"
#include "Classes/web/WebSettings.h"
#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"

namespace {

std::string styled(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    return Json::writeString(builder, value);
}

// A text that does not parse becomes a null value.
Json::Value parsed(const std::string& text) {
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &value, &errors)) return Json::Value();
    return value;
}

struct SenderThread {
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::thread thread;

    ~SenderThread() { stop(); }

    void stop() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        if (thread.joinable()) thread.join();
    }
};

SenderThread& sender() {
    // The client is made first so that it is destroyed after the thread that uses it is joined.
    tp::HttpClient::getInstance();
    KTHttpRequest::sharedRequest();
    static SenderThread state;
    return state;
}

}  // namespace

void KTHelper::addPost(Json::Value event) {
    event["time"] = static_cast<Json::Int64>(std::time(nullptr));
    PostData* post = PostData::create(0, styled(event));
    PlayData::data()->addPendingPost(post);
    post->release();
}

void KTHelper::postLead(int seq) {
    sentContentToUmeng("NewLead", std::to_string(seq).c_str());
    Json::Value event;
    event["type"] = "lead";
    event["value"]["seq"] = seq;
    addPost(event);
}

void KTHelper::threadStart() {
    SenderThread& state = sender();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.thread.joinable() || state.stopping) return;
    state.thread = std::thread(sendRequestThread);
}

void KTHelper::threadStop() { sender().stop(); }

void KTHelper::sendRequestThread() {
    SenderThread& state = sender();
    const auto interval = std::chrono::duration<double>(WebSettings::shared().eventsInterval);
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(state.mutex);
            if (state.wake.wait_for(lock, interval, [&] { return state.stopping; })) return;
        }
        try {
            sendPendingPosts();
        } catch (const std::exception& error) {
            tp::logError("web: the sender thread stops: %s; events stay queued", error.what());
            return;
        }
    }
}

int KTHelper::sendPendingPosts() {
    PlayData* data = PlayData::dataIfCreated();
    if (!data) return 0;
    KTHttpRequest* client = KTHttpRequest::sharedRequest();
    if (client->getBaseUrl().empty()) return 0;

    Json::Value batch(Json::arrayValue);
    int number = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(data->getPostMutex());
        for (PostData* post : data->takePendingPosts()) {
            batch.append(parsed(post->getText()));
            post->release();
        }
        if (batch.empty()) return 0;
        number = data->getPostingIndex();
        PostData* sent = PostData::create(number, styled(batch));
        data->addSentPost(sent);
        sent->release();
    }
    client->post(number, batch);
    return number;
}

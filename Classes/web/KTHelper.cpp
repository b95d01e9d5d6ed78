// KTHelper's web half: queueing events and the sender that posts them.
//
// The sender is a PeriodicTask: its own thread on the desktop, a timer of the
// main loop in the browser; threadStop() (and the exit of the process) ends it
// at once instead of up to one interval later.
#include "Classes/web/KTHelper.h"

#include <json/json.h>

#include <algorithm>
#include <ctime>
#include <exception>
#include <memory>
#include <mutex>

#include "Classes/data/PlayData.h"
#include "Classes/web/JsonText.h"
#include "Classes/web/KTHttpRequest.h"
#include "Classes/web/PostData.h"
#include "Classes/web/WebSettings.h"
#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/PeriodicTask.h"

namespace {

// A text that does not parse becomes a null value.
Json::Value parsed(const std::string& text) {
    Json::Value value;
    std::string errors;
    return JsonText::read(text, value, errors) ? value : Json::Value();
}

using JsonText::styled;

tp::PeriodicTask& sender() {
    // The client is made first so that it is destroyed after the thread that uses it is joined.
    tp::HttpClient::getInstance();
    KTHttpRequest::sharedRequest();
    static tp::PeriodicTask task;
    return task;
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
    // Running already: the one sender goes on.
    sender().start(WebSettings::shared().eventsInterval, sendRequestThread);
}

void KTHelper::threadStop() { sender().stop(); }

bool KTHelper::sendRequestThread() {
    try {
        sendPendingPosts();
        return true;
    } catch (const std::exception& error) {
        tp::logError("web: the sender thread stops: %s; events stay queued", error.what());
        return false;
    }
}

namespace {

// Events of one request: either those that share a batch id from an earlier
// send (the service may hold them, so they go again exactly as they were), or
// new events under a fresh id.
struct Group {
    std::string batchId;
    std::vector<PostData*> events;  // newest first; the group holds one reference of each
};

std::vector<Group> groupForSending(std::vector<PostData*> taken) {
    std::vector<Group> groups;
    for (PostData* event : taken) {
        const std::string& id = event->getBatchId();
        auto same = std::find_if(groups.begin(), groups.end(), [&](const Group& g) {
            return id.empty() ? g.batchId.empty() && g.events.size() < KTHelper::kMaxBatchEvents : g.batchId == id;
        });
        if (same == groups.end()) same = groups.insert(groups.end(), Group{id, {}});
        same->events.push_back(event);
    }
    return groups;
}

}  // namespace

int KTHelper::sendPendingPosts() {
    PlayData* data = PlayData::dataIfCreated();
    if (!data) return 0;
    KTHttpRequest* client = KTHttpRequest::sharedRequest();
    if (client->getBaseUrl().empty()) return 0;
    if (size_t dropped = data->takeDroppedPostCount()) {
        tp::logError("web: the event queue is full (%zu); dropped the %zu oldest events", PlayData::kMaxQueuedEvents,
                     dropped);
    }

    struct Request {
        int number;
        std::string batchId;
        Json::Value batch;
    };
    std::vector<Request> requests;
    {
        std::lock_guard<std::recursive_mutex> lock(data->getPostMutex());
        for (Group& group : groupForSending(data->takePendingPosts())) {
            Json::Value batch(Json::arrayValue);
            for (PostData* event : group.events) batch.append(parsed(event->getText()));
            int number = data->getPostingIndex();
            std::string id = group.batchId.empty() ? KTHttpRequest::newBatchId(number) : group.batchId;
            PostData* sent = PostData::create(number, styled(batch));
            sent->setBatchId(id);
            for (PostData* event : group.events) {
                sent->addEvent(event);
                event->release();
            }
            data->addSentPost(sent);
            sent->release();
            requests.push_back(Request{number, id, std::move(batch)});
        }
    }
    for (const Request& request : requests) client->post(request.number, request.batch, request.batchId);
    return requests.empty() ? 0 : requests.front().number;
}

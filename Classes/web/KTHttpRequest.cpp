#include "Classes/web/KTHttpRequest.h"

#include <json/json.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>

#include "Classes/data/PlayData.h"
#include "Classes/web/JsonText.h"
#include "Classes/web/WebSettings.h"
#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/storage/KeyValueStore.h"

namespace {

std::string firstLine(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    return line.size() > 200 ? line.substr(0, 200) + "..." : line;
}

// The service answers {"stored": n, "refused": [{"index": i, "reason": "..."}]}; each refused event is dropped.
void logRefusedEvents(long number, const std::string& body) {
    Json::Value answer;
    std::string errors;
    if (!JsonText::read(body, answer, errors) || !answer.isObject() || !answer["refused"].isArray()) return;
    for (const Json::Value& refused : answer["refused"]) {
        tp::logError("web: the service refused event %d of batch %ld (%s); it is dropped",
                     refused["index"].isInt() ? refused["index"].asInt() : -1, number,
                     refused["reason"].isString() ? refused["reason"].asCString() : "no reason given");
    }
}

}  // namespace

KTHttpRequest* KTHttpRequest::sharedRequest() {
    // The sender thread may be the first caller; a function-local static is made once either way.
    static KTHttpRequest* instance = [] {
        auto* request = new KTHttpRequest;
        request->setBaseUrl(WebSettings::shared().eventsUrl);
        return request;
    }();
    return instance;
}

std::string KTHttpRequest::getBaseUrl() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return baseUrl_;
}

void KTHttpRequest::setBaseUrl(std::string url) {
    std::lock_guard<std::mutex> lock(mutex_);
    baseUrl_ = std::move(url);
}

std::string KTHttpRequest::deviceIdentity() {
    // An empty identity is no identity: the service would refuse a bare "UUID:" line.
    std::string device = tp::KeyValueStore::shared().getStringForKey("device", "");
    return device.empty() ? "Default" : device;
}

std::string KTHttpRequest::newBatchId(int number) {
    // Batch numbers restart every run; the random part keeps ids of different runs apart.
    static const std::string run = [] {
        std::random_device device;
        char text[17];
        std::snprintf(text, sizeof text, "%08x%08x", device(), device());
        return std::string(text);
    }();
    return run + "-" + std::to_string(number);
}

void KTHttpRequest::post(int number, const Json::Value& batch, const std::string& batchId) {
    if (batch.empty()) return;
    std::string text = JsonText::styled(batch);
    if (text.empty()) return;
    std::string base = getBaseUrl();
    if (base.empty()) return;

    tp::HttpRequest request;
    request.url = base + "/events";
    request.method = tp::HttpMethod::Post;
    request.body = std::move(text);
    request.tag = std::to_string(number);
    // The bare number line has no colon; libcurl leaves such a line out of the request,
    // and the service pairs answers by the tag, which stays on this side.
    request.headers = {request.tag, "UUID:" + deviceIdentity(), "Content-Type:application/json"};
    if (!batchId.empty()) request.headers.push_back(std::string(kBatchIdHeader) + ":" + batchId);
    request.connectTimeout = kConnectTimeout;
    // Batches go out every 30 s or more: a kept connection would only hold one of the service's slots.
    request.keepConnection = false;
    // This object lives to the end of the process, so the call-back needs no reference of its own.
    tp::HttpClient::getInstance()->send(std::move(request), [this](tp::HttpClient* client, const tp::HttpResponse& r) {
        postRequestFinished(client, &r);
    });
}

void KTHttpRequest::postRequestFinished(tp::HttpClient* client, const tp::HttpResponse* response) {
    if (!response) return;
    PlayData* data = PlayData::dataIfCreated();
    if (!data) return;
    char* end = nullptr;
    long number = std::strtol(response->tag.c_str(), &end, 10);
    if (response->tag.empty() || *end != '\0') {
        tp::logError("web: an answer carries the tag \"%s\", not a batch number", response->tag.c_str());
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(data->getPostMutex());
    if (!data->getPostData(static_cast<int>(number))) return;
    long status = response->completed ? response->statusCode : 0;
    if (status == 200) {
        logRefusedEvents(number, response->body);
        data->removeSentPost(static_cast<int>(number));
        return;
    }
    if (status >= 400 && status < 500 && status != 408 && status != 429) {
        tp::logError("web: the service refuses batch %ld (status %ld: %s); its events are dropped", number, status,
                     firstLine(response->body).c_str());
        data->removeSentPost(static_cast<int>(number));
        return;
    }
    // Only a batch that never reached the service can join other events; otherwise it keeps its id.
    bool mayBeStored = response->requestSent;
    tp::logError("web: batch %ld failed (%s, status %ld); its events go out again%s", number,
                 response->completed ? "answered" : response->errorText.c_str(), status,
                 mayBeStored ? " under the same batch id" : "");
    data->moveSentPostToPending(static_cast<int>(number), mayBeStored);
}

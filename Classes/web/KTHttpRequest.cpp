#include "Classes/web/KTHttpRequest.h"

#include <json/json.h>

#include <cstdlib>

#include "Classes/data/PlayData.h"
#include "Classes/web/WebSettings.h"
#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/storage/KeyValueStore.h"

namespace {

std::string styled(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    return Json::writeString(builder, value);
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

void KTHttpRequest::post(int number, const Json::Value& batch) {
    if (batch.empty()) return;
    std::string text = styled(batch);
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
    request.connectTimeout = kConnectTimeout;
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
    if (response->completed && response->statusCode == 200) {
        data->removeSentPost(static_cast<int>(number));
        return;
    }
    tp::logError("web: batch %ld failed (%s, status %ld); it goes out again with the next batch", number,
                 response->completed ? "answered" : response->errorText.c_str(), response->statusCode);
    data->moveSentPostToPending(static_cast<int>(number));
}

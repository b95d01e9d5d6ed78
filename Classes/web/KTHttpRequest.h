// KTHttpRequest: the game's client of its web service. It posts event batches
// to "<base URL>/events" and, when an answer arrives on the main thread, clears
// the batch or hands it back to the pending queue to be sent again.
#pragma once

#include <json/value.h>

#include <mutex>
#include <string>

#include "engine/base/Ref.h"

namespace tp {
class HttpClient;
struct HttpResponse;
}  // namespace tp

class KTHttpRequest : public tp::Ref {
public:
    // Seconds allowed to open a connection to the service.
    static constexpr double kConnectTimeout = 20;

    // The single instance (base URL from WebSettings); never destroyed.
    static KTHttpRequest* sharedRequest();

    // Sends batch under number; an empty batch sends nothing. Any thread.
    void post(int number, const Json::Value& batch);
    // The answer to a batch, on the main thread: 200 on a completed transfer
    // clears it; anything else moves it back to the pending queue.
    void postRequestFinished(tp::HttpClient* client, const tp::HttpResponse* response);

    // Empty: no service, nothing is sent.
    std::string getBaseUrl() const;
    void setBaseUrl(std::string url);
    // The "device" key of the store, or "Default" when it is absent or empty.
    static std::string deviceIdentity();

private:
    KTHttpRequest() = default;

    mutable std::mutex mutex_;
    std::string baseUrl_;
};

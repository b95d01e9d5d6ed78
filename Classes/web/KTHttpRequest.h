// KTHttpRequest: the game's client of its web service. It posts event batches
// to "<base URL>/events" and, when an answer arrives on the main thread:
//   200            stored (events the service refused inside it are logged and dropped)
//   other 4xx      the service refuses the batch for good: logged and dropped
//   408, 429, 5xx, no answer after sending: sent again under the same batch id
//   no connection  the service never saw it: its events go back as new events
// Each request carries "Batch-Id", unique to the device and batch, so the
// service stores a batch sent twice (its 200 lost) only once.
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

    static constexpr const char* kBatchIdHeader = "Batch-Id";

    // Sends batch under number; an empty batch sends nothing. Any thread.
    void post(int number, const Json::Value& batch, const std::string& batchId = "");
    // A new batch id: this run's random part and the batch number.
    static std::string newBatchId(int number);
    // The answer to a batch, on the main thread (see the table above).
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

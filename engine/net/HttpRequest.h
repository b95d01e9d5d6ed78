// One HTTP request as the client sends it. A plain value: the client copies it
// to its worker thread, so any thread may build and send one.
#pragma once

#include <string>
#include <vector>

namespace tp {

enum class HttpMethod { Get, Post };

struct HttpRequest {
    std::string url;
    HttpMethod method = HttpMethod::Post;
    std::string body;
    // Whole header lines ("Name:value"), sent in this order.
    std::vector<std::string> headers;
    // Seconds allowed to open the connection.
    double connectTimeout = 30;
    // Seconds allowed for the whole transfer once started (the read time-out).
    double transferTimeout = 60;
    // False: the connection closes after this transfer instead of waiting in the cache for another.
    bool keepConnection = true;
    // Carried back unchanged in the response, so a caller can tell its answers apart.
    std::string tag;
};

}  // namespace tp

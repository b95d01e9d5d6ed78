// The answer to one HttpRequest, delivered on the main thread.
#pragma once

#include <string>

namespace tp {

struct HttpResponse {
    // The request's tag, unchanged.
    std::string tag;
    // The transfer ran to its end (any status); false on refused, timed-out or aborted transfers.
    bool completed = false;
    // The HTTP status, 0 when no answer arrived.
    long statusCode = 0;
    std::string body;
    // Some of the request went out on a connection, so the server may have seen it.
    // False when no connection was made (refused, no route, unknown host): the
    // server cannot have acted on it.
    bool requestSent = false;
    // Why the transfer did not complete; empty when it did.
    std::string errorText;
};

}  // namespace tp

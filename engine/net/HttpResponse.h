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
    // Why the transfer did not complete; empty when it did.
    std::string errorText;
};

}  // namespace tp

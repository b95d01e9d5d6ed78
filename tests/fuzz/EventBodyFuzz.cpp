// The event service's request body (POST /events): the batch reader.
#include <json/json.h>

#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "services/events/EventBatch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::Drain drain;
    std::vector<Event> events;
    std::string reason;
    try {
        EventBatch::parse(fuzz::text(data, size), events, reason);
    } catch (const Json::Exception&) {
        // Nesting past JSON's depth limit throws today (regressions/eventbody);
        // the batch reader being reworked on its own branch never throws, and
        // this goes then.
    }
    return 0;
}

// The event service's request body (POST /events): the batch reader.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "services/events/EventBatch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::Drain drain;
    std::vector<Event> events;
    std::string reason;
    EventBatch::parse(fuzz::text(data, size), events, reason);
    return 0;
}

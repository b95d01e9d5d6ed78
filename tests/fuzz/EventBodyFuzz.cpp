// The event service's request body (POST /events): the batch validation,
// which never throws and judges each element on its own.
#include <string>

#include "FuzzSupport.h"
#include "services/events/EventBatch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::Drain drain;
    EventBatch::validate(fuzz::text(data, size));
    return 0;
}

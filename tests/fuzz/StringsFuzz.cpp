// The string files (Localized_*.xml): the key = text line reader.
#include "Classes/shell/Localized.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::Drain drain;
    parseLocalizedStrings(fuzz::text(data, size));
    return 0;
}

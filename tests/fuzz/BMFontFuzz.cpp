// BMFont .fnt text files: the font description reader.
#include "FuzzSupport.h"
#include "engine/resources/BMFontConfiguration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::Drain drain;
    tp::BMFontConfiguration::createWithString(fuzz::text(data, size), "fuzz.fnt");
    return 0;
}

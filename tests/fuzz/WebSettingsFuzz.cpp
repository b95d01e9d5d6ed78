// settings/web.json: the web settings reader, which never throws and falls
// back to its defaults on anything it cannot use.
#include <string>

#include "Classes/web/WebSettings.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::Drain drain;
    WebSettings::parse(fuzz::text(data, size));
    return 0;
}

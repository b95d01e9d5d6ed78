// settings/web.json. Until the web settings reader takes text, the input goes
// through a file of this process's own, as the game reads it.
#include <json/json.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "Classes/web/WebSettings.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::Drain drain;
    static const std::string path = "/tmp/tumbleplum-fuzz-web-" + std::to_string(getpid()) + ".json";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    try {
        WebSettings::load(path);
    } catch (const Json::Exception&) {
        // A value of the wrong type throws today; the reader that takes text
        // (being reworked on its own branch) never throws, and this goes then.
    }
    std::remove(path.c_str());
    return 0;
}

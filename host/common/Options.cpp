/*
 * Fills the Options fields in one pass over the arguments, from left to right. Options that need a
 * value fetch it through a shared lambda that also advances the index. The first bad argument ends
 * the pass with a message and false, and fields set before it keep their new values. A repeated
 * option overwrites the earlier one.
 */
#include "host/common/Options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

const char* Options::usage() {
    return "usage: tumbleplum [--headless] [--data-dir DIR] [--lang en|zh] [--script FILE] [--fast] [--record FILE]\n"
           "                  [--bench] [--size WxH] [--frames N] [--verbose] [--help-commands]";
}

bool Options::parse(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // Captures `i` by reference, so the loop skips the value it returns: in `--lang en`, "en"
        // is not read as an option. The next argument is taken whatever it looks like, so
        // `--script --fast` names a script called "--fast".
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n%s\n", name, usage());
                return nullptr;
            }
            return argv[++i];
        };
        if (std::strcmp(arg, "--headless") == 0) {
            headless = true;
        } else if (std::strcmp(arg, "--data-dir") == 0) {
            const char* v = value(arg);
            if (!v) return false;
            dataDir = v;
        } else if (std::strcmp(arg, "--lang") == 0) {
            const char* v = value(arg);
            if (!v) return false;
            if (std::strcmp(v, "en") != 0 && std::strcmp(v, "zh") != 0) {
                std::fprintf(stderr, "--lang takes en or zh, not \"%s\"\n", v);
                return false;
            }
            language = v;
        } else if (std::strcmp(arg, "--script") == 0) {
            const char* v = value(arg);
            if (!v) return false;
            script = v;
        } else if (std::strcmp(arg, "--record") == 0) {
            const char* v = value(arg);
            if (!v) return false;
            record = v;
        } else if (std::strcmp(arg, "--fast") == 0) {
            fast = true;
        } else if (std::strcmp(arg, "--verbose") == 0) {
            verbose = true;
        } else if (std::strcmp(arg, "--bench") == 0) {
            bench = true;
        } else if (std::strcmp(arg, "--help-commands") == 0) {
            helpCommands = true;
        } else if (std::strcmp(arg, "--size") == 0) {
            const char* v = value(arg);
            // Both numbers must be read: "800x600" gives 2 and passes, "800" gives 1 and fails.
            // The fields are written directly, so they may have changed even when this returns
            // false.
            if (!v || std::sscanf(v, "%dx%d", &width, &height) != 2 || width < 16 || height < 16 ||
                width > 8192 || height > 8192) {
                std::fprintf(stderr, "--size takes WIDTHxHEIGHT in pixels\n");
                return false;
            }
        } else if (std::strcmp(arg, "--frames") == 0) {
            const char* v = value(arg);
            char* end = nullptr;
            frames = v ? std::strtol(v, &end, 10) : -1;
            // `!v` comes first because `end` is still null without a value. "12a" stops at the "a"
            // and is refused, as is 0, which as the default means no limit.
            if (!v || *end != '\0' || frames < 1) {
                std::fprintf(stderr, "--frames takes a positive number\n");
                return false;
            }
        } else {
            std::fprintf(stderr, "unknown option \"%s\"\n%s\n", arg, usage());
            return false;
        }
    }
    return true;
}

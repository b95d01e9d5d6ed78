// Shared by the fuzz entry points: a quiet log (the readers log every bad
// input, which would only slow the fuzzer) and the autorelease pool drained
// after each input, as the frame loop does in the game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"

namespace fuzz {

inline void quietLog() {
    static const bool once = [] {
        tp::setLogSink([](tp::LogLevel, const std::string&) {});
        return true;
    }();
    (void)once;
}

inline std::string text(const uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// Drains what one input made, on every path out of the entry point.
struct Drain {
    Drain() { quietLog(); }
    ~Drain() { tp::AutoreleasePool::current().drain(); }
    Drain(const Drain&) = delete;
    Drain& operator=(const Drain&) = delete;
};

}  // namespace fuzz

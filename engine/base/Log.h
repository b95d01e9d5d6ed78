// The log: informational lines to stdout, errors to stderr, and the assertion
// line "%s function:%s line:%d" after which execution goes on.
#pragma once

#include <functional>
#include <string>

namespace tp {

enum class LogLevel { Info, Error };

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes the assertion line for a broken assumption; `file` is shortened to the
// source path without its extension (for example "Classes/board/GridObject").
void logAssertion(const char* file, const char* function, int line);
std::string sourcePathOf(const char* file);

// Tests capture log lines; null restores the default writer.
using LogSink = std::function<void(LogLevel, const std::string&)>;
void setLogSink(LogSink sink);

}  // namespace tp

#define TP_ASSERT(cond) \
    do { \
        if (!(cond)) ::tp::logAssertion(__FILE__, __func__, __LINE__); \
    } while (0)

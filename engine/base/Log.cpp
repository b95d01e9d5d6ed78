/*
 * Formats printf-style messages into whole lines and hands each one to a single writer. Formatting
 * happens outside the lock; emit then takes the mutex shared with setLogSink, so the sink cannot
 * be swapped while a line is being written.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace tp {

namespace {

std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}

LogSink& sink() {
    static LogSink s;
    return s;
}

void emit(LogLevel level, const std::string& line) {
    // Held while the sink runs, and std::mutex is not recursive, so a sink must not log or call
    // setLogSink itself.
    std::lock_guard<std::mutex> lock(sinkMutex());
    if (sink()) {
        sink()(level, line);
        return;
    }
    FILE* out = level == LogLevel::Error ? stderr : stdout;
    std::fprintf(out, "%s\n", line.c_str());
    std::fflush(out);
}

std::string format(const char* fmt, va_list args) {
    char buffer[1024];
    va_list copy;
    // The first pass uses up the copy, which leaves args fresh for the second pass when the text
    // is too long.
    va_copy(copy, args);
    int n = std::vsnprintf(buffer, sizeof buffer, fmt, copy);
    va_end(copy);
    if (n < 0) return fmt;
    // n leaves out the terminator: 1023 characters still fit, 1024 take the heap path.
    if (static_cast<size_t>(n) < sizeof buffer) return std::string(buffer, static_cast<size_t>(n));
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), fmt, args);
    big.resize(static_cast<size_t>(n));
    return big;
}

}  // namespace

void log(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string line = format(fmt, args);
    va_end(args);
    emit(LogLevel::Info, line);
}

void logError(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string line = format(fmt, args);
    va_end(args);
    emit(LogLevel::Error, line);
}

std::string sourcePathOf(const char* file) {
    std::string path = file ? file : "";
    // Keep the path from the project's top folders on, without the extension.
    for (const char* root : {"Classes/", "engine/", "host/", "jni/", "tests/", "tools/"}) {
        // The order of the list decides, not the position in the path: "/x/host/Classes/a.cpp"
        // gives "Classes/a".
        size_t at = path.rfind(root);
        if (at != std::string::npos) {
            path = path.substr(at);
            break;
        }
    }
    size_t dot = path.rfind('.');
    size_t slash = path.rfind('/');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.resize(dot);
    return path;
}

void logAssertion(const char* file, const char* function, int line) {
    logError("%s function:%s line:%d", sourcePathOf(file).c_str(), function, line);
}

void setLogSink(LogSink s) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    sink() = std::move(s);
}

}  // namespace tp

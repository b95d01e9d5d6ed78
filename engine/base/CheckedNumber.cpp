#include "engine/base/CheckedNumber.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "engine/base/Log.h"

namespace tp {

long checkedInt(const std::string& file, const std::string& property, const std::string& text, long min, long max,
                long fallback) {
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(begin, &end, 10);
    if (end == begin) {
        logError("%s: %s \"%s\" is not a number; using %ld", file.c_str(), property.c_str(), text.c_str(), fallback);
        return fallback;
    }
    // strtoll saturates on overflow, which lands outside any range below.
    if (errno == ERANGE || value < min || value > max) {
        const long used = value < min ? min : max;
        logError("%s: %s %s is outside %ld..%ld; using %ld", file.c_str(), property.c_str(), text.c_str(), min, max,
                 used);
        return used;
    }
    return static_cast<long>(value);
}

double checkedNumber(const std::string& file, const std::string& property, double value, double min, double max,
                     double fallback) {
    if (!std::isfinite(value)) {
        logError("%s: %s %g is not a finite number; using %g", file.c_str(), property.c_str(), value, fallback);
        return fallback;
    }
    if (value < min || value > max) {
        const double used = value < min ? min : max;
        logError("%s: %s %g is outside %g..%g; using %g", file.c_str(), property.c_str(), value, min, max, used);
        return used;
    }
    return value;
}

}  // namespace tp

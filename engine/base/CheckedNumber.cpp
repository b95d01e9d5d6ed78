/*
 * Parses integers and keeps numbers within bounds, logging each one it had to replace.
 * checkedInt() starts from the fallback and passes it to intProblem(), which overwrites it only
 * when the text holds a number, so the value logged is the value returned. checkedNumber() applies
 * the same bounds to a double that is already parsed.
 */
#include "engine/base/CheckedNumber.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "engine/base/Log.h"

namespace tp {

std::string intProblem(const std::string& text, long min, long max, long& value) {
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtoll leaves errno alone on success, so an ERANGE from an earlier call would otherwise
    // reject a good number.
    errno = 0;
    const long long number = std::strtoll(begin, &end, 10);
    if (end == begin) return "\"" + text + "\" is not a number";
    // strtoll saturates on overflow, which lands outside any range below.
    if (errno == ERANGE || number < min || number > max) {
        // For the range 0..10, "-3" gives 0 and "99" gives 10.
        value = number < min ? min : max;
        return text + " is outside " + std::to_string(min) + ".." + std::to_string(max);
    }
    // The cast loses nothing even where long is narrower than long long, since the number lies
    // between two longs.
    value = static_cast<long>(number);
    return "";
}

long checkedInt(const std::string& file, const std::string& property, const std::string& text, long min, long max,
                long fallback) {
    long value = fallback;
    const std::string problem = intProblem(text, min, max, value);
    if (!problem.empty()) logError("%s: %s %s; using %ld", file.c_str(), property.c_str(), problem.c_str(), value);
    return value;
}

double checkedNumber(const std::string& file, const std::string& property, double value, double min, double max,
                     double fallback) {
    // Has to come before the range test: NaN compares false with both bounds and would be returned
    // unchanged.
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

#include "engine/resources/TmxProperties.h"

#include <climits>
#include <cstdlib>

namespace tp {

std::string TmxProperties::getString(const std::string& name, const std::string& fallback) const {
    auto it = values_.find(name);
    return it == values_.end() ? fallback : it->second;
}

int TmxProperties::getInt(const std::string& name, int fallback) const {
    auto it = values_.find(name);
    if (it == values_.end()) return fallback;
    // strtol rather than atoi: an out-of-range number saturates instead of being undefined.
    long value = std::strtol(it->second.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace tp

// LayoutValue: copied once from jsoncpp's tree, asking jsoncpp every question the reader asks.
#include "engine/ui/detail/LayoutValue.h"

#include <json/json.h>

#include <algorithm>
#include <numeric>

namespace tp::detail {

// Copies the tree by recursion: each element or member becomes a LayoutValue of its own.
LayoutValue::LayoutValue(const Json::Value& value)
    : null_(value.isNull()),
      object_(value.isObject()),
      array_(value.isArray()),
      string_(value.isString()),
      bool_(value.isBool()),
      numeric_(value.isNumeric()),
      int_(value.isInt()) {
    // The conversions are taken only where jsoncpp allows them (asInt throws out of range).
    if (numeric_) number_ = value.asDouble();
    // A number need not be an int: 2.5 sets number_ and leaves integer_ at 0.
    if (int_) integer_ = value.asInt();
    if (bool_) truth_ = value.asBool();
    if (string_) text_ = value.asString();
    if (array_) {
        items_.reserve(value.size());
        for (Json::ArrayIndex i = 0; i < value.size(); ++i) items_.emplace_back(value[i]);
    } else if (object_) {
        std::vector<std::string> names = value.getMemberNames();
        std::vector<std::size_t> order(names.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        // Positions are sorted instead of the names, which the loop below still needs in place.
        std::sort(order.begin(), order.end(), [&](std::size_t l, std::size_t r) { return names[l] < names[r]; });
        keys_.reserve(names.size());
        items_.reserve(names.size());
        for (std::size_t i : order) {
            // The lookup must come before the name is moved away. Pushing to both vectors in step
            // gives a key and its value the same index.
            items_.emplace_back(value[names[i]]);
            keys_.push_back(std::move(names[i]));
        }
    }
}

const LayoutValue& LayoutValue::none() {
    static const LayoutValue null;
    return null;
}

// The binary search stops at the first name not less than the key, so equality is tested as well:
// with names a and c, a search for b stops at c.
const LayoutValue& LayoutValue::member(std::string_view key) const {
    if (!object_) return none();
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key,
                               [](const std::string& name, std::string_view k) { return std::string_view(name) < k; });
    if (it == keys_.end() || std::string_view(*it) != key) return none();
    return items_[static_cast<std::size_t>(it - keys_.begin())];
}

}  // namespace tp::detail

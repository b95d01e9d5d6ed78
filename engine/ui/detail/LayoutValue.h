// LayoutValue: a parsed layout document in the form the reader reads fast.
//
// A screen's layout is built again on every visit (the HUD on each level), and
// each widget asks for some twenty fields, most of them absent; jsoncpp answers
// each from a map of its own, arrays included. This tree answers from sorted
// vectors. Every value keeps what jsoncpp said of it (its kind tests and
// conversions), so reading this tree reads exactly what the document holds.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Json {
class Value;
}

namespace tp::detail {

class LayoutValue {
public:
    LayoutValue() = default;  // null
    // The whole tree under `value`.
    explicit LayoutValue(const Json::Value& value);

    bool isNull() const { return null_; }
    bool isObject() const { return object_; }
    bool isArray() const { return array_; }
    bool isString() const { return string_; }
    bool isBool() const { return bool_; }
    bool isNumeric() const { return numeric_; }
    bool isInt() const { return int_; }

    // Each only where its test above holds (0, false or "" elsewhere).
    double asDouble() const { return number_; }
    int asInt() const { return integer_; }
    bool asBool() const { return truth_; }
    const std::string& asString() const { return text_; }

    // An object's member, or a null value (also for anything not an object).
    const LayoutValue& member(std::string_view key) const;
    // An array's elements in order (empty for anything else).
    const std::vector<LayoutValue>& elements() const { return array_ ? items_ : none().items_; }
    std::size_t size() const { return array_ ? items_.size() : 0; }
    const LayoutValue& operator[](std::size_t index) const { return index < size() ? items_[index] : none(); }

private:
    static const LayoutValue& none();

    bool null_ = true, object_ = false, array_ = false, string_ = false, bool_ = false, numeric_ = false,
         int_ = false, truth_ = false;
    double number_ = 0;
    int integer_ = 0;
    std::string text_;
    std::vector<std::string> keys_;  // an object's member names, sorted
    std::vector<LayoutValue> items_;  // an array's elements, or the members in the order of keys_
};

}  // namespace tp::detail

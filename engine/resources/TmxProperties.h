// TmxProperties: the <properties> of a TMX map or object, as name -> text.
//
// Tiled writes every property as text; the integer reading follows the
// usual string-to-int rule (leading blanks and a sign, then digits; text that
// does not start with a number reads as 0).
#pragma once

#include <map>
#include <string>

namespace tp {

class TmxProperties {
public:
    void set(const std::string& name, const std::string& value) { values_[name] = value; }
    bool has(const std::string& name) const { return values_.count(name) != 0; }
    // The text of a property, or `fallback` when it is absent.
    std::string getString(const std::string& name, const std::string& fallback = "") const;
    // The property as an integer, or `fallback` when it is absent.
    int getInt(const std::string& name, int fallback = 0) const;
    const std::map<std::string, std::string>& all() const { return values_; }
    bool empty() const { return values_.empty(); }

private:
    std::map<std::string, std::string> values_;
};

}  // namespace tp

/*
 * Checks that a LayoutValue built from a parsed Json::Value gives the same answers as the
 * original. One test walks both trees side by side through a recursive helper over a table of JSON
 * texts; the other looks up object members by key, including keys that are absent and values that
 * are not objects.
 */
#include "engine/ui/detail/LayoutValue.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <string>

#include "support/JsonText.h"

using tp::detail::LayoutValue;

namespace {

// Every question the layout reader asks, answered by both trees.
void expectSame(const Json::Value& json, const LayoutValue& copy, const std::string& where) {
    EXPECT_EQ(copy.isNull(), json.isNull()) << where;
    EXPECT_EQ(copy.isObject(), json.isObject()) << where;
    EXPECT_EQ(copy.isArray(), json.isArray()) << where;
    EXPECT_EQ(copy.isString(), json.isString()) << where;
    EXPECT_EQ(copy.isBool(), json.isBool()) << where;
    EXPECT_EQ(copy.isNumeric(), json.isNumeric()) << where;
    EXPECT_EQ(copy.isInt(), json.isInt()) << where;
    // Numbers are read only where the parsed value is numeric, so a mismatch in kind shows up in
    // the checks above and not as a bad read.
    if (json.isNumeric()) {
        EXPECT_EQ(copy.asDouble(), json.asDouble()) << where;
    }
    // isInt asks whether the value fits an int, not how it was written: 3.0 passes and is read as
    // 3, while 2147483648 is numeric but skips this read.
    if (json.isInt()) {
        EXPECT_EQ(copy.asInt(), json.asInt()) << where;
    }
    if (json.isBool()) {
        EXPECT_EQ(copy.asBool(), json.asBool()) << where;
    }
    if (json.isString()) {
        EXPECT_EQ(copy.asString(), json.asString()) << where;
    }
    if (json.isArray()) {
        // Fatal, because the loop below indexes the copy with the document's size.
        ASSERT_EQ(copy.size(), json.size()) << where;
        for (Json::ArrayIndex i = 0; i < json.size(); ++i)
            expectSame(json[i], copy[i], where + "[" + std::to_string(i) + "]");
        // The first index past the end, which for an empty array is 0.
        EXPECT_TRUE(copy[json.size()].isNull()) << where << ": past the end";
    } else {
        EXPECT_EQ(copy.size(), 0u) << where;
    }
    if (json.isObject()) {
        for (const std::string& name : json.getMemberNames()) expectSame(json[name], copy.member(name), where + "." + name);
    }
}

TEST(LayoutValue, AnswersEveryQuestionAsTheParsedDocumentDoes) {
    // The integers straddle the int limits: 2147483647 is the largest int, 2147483648 and
    // -2147483649 lie one outside the range.
    const char* texts[] = {
        "null", "true", "false", "0", "-7", "2147483647", "2147483648", "-2147483649", "4294967296",
        "3.0", "3.5", "-0.0", "1e300", "-1e308", "1e-320", "12345678901234567890", "\"\"", "\"words\"",
        "\"3\"", "[]", "{}", "[1, \"a\", [2.5, null], {\"b\": false}]",
        R"({"size": [10, 20.5], "name": "hud", "anchor": [0.5], "z": 1e10, "children": [{"kind": "Panel"}]})",
    };
    for (const char* text : texts) {
        const Json::Value json = parseJsonText(text);
        expectSame(json, LayoutValue(json), text);
    }
}

TEST(LayoutValue, FindsEachMemberByItsWholeName) {
    const Json::Value json = parseJsonText(R"({"a": 1, "ab": 2, "b": 3, "text": {"text": 4}, "Text": 5, "": 6})");
    const LayoutValue copy(json);
    // Zero marks an absent key, so no present member in the table may hold 0.
    const struct {
        const char* key;
        int value;  // 0: absent
    } cases[] = {{"a", 1}, {"ab", 2}, {"b", 3}, {"Text", 5}, {"", 6}, {"abc", 0}, {"A", 0}, {"c", 0}, {"tex", 0}};
    for (const auto& c : cases) {
        const LayoutValue& found = copy.member(c.key);
        if (c.value) {
            EXPECT_EQ(found.asInt(), c.value) << c.key;
        } else {
            EXPECT_TRUE(found.isNull()) << c.key;
        }
    }
    EXPECT_EQ(copy.member("text").member("text").asInt(), 4);
    // Members of anything but an object are null, as are elements of anything but an array.
    EXPECT_TRUE(copy.member("a").member("a").isNull());
    // The copy is an object here, so an index finds nothing.
    EXPECT_TRUE(copy[0].isNull());
    EXPECT_TRUE(LayoutValue().member("a").isNull());
    EXPECT_TRUE(LayoutValue().elements().empty());
}

}  // namespace

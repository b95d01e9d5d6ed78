// EventBatch::validate: whole bodies refused with a reason, elements judged one by one.
#include "services/events/EventBatch.h"

#include <gtest/gtest.h>

namespace {

// Both arguments are turned into text by the preprocessor, so EV(3, 10) becomes
// {"type":"lead","value":{"seq":3},"time":10} and joins the string literals beside it. Pass
// literal numbers: a variable would put its name into the JSON.
#define EV(seq, time) "{\"type\":\"lead\",\"value\":{\"seq\":" #seq "},\"time\":" #time "}"

// Joins the kept values in order, so one string comparison checks which events survived, their
// order and the exact text of each value.
std::string valuesOf(const std::vector<Event>& events) {
    std::string out;
    for (const Event& event : events) out += (out.empty() ? "" : ",") + event.value;
    return out;
}

std::string refusedAt(const std::vector<EventBatch::Refusal>& refused) {
    std::string out;
    for (const auto& r : refused) out += (out.empty() ? "" : " ") + std::to_string(r.index) + ":" + r.at;
    return out;
}

TEST(EventBatchValidate, AcceptsTheValidElementsAndNamesEachRefusedOne) {
    struct Case {
        const char* name;
        std::string body;
        std::string values;   // the events kept
        // The ordinal counts elements across all nesting levels, while the path gives the place in
        // the arrays. In "nested refusal" the two good events take 0 and 1, so the string "x" is 2
        // at body[1][1].
        std::string refused;  // "ordinal:path ..."
        const char* reasonPart;  // of the first refusal
    };
    const std::vector<Case> cases = {
        {"game batch", "[" EV(3, 10) "," EV(2, 9) "]", "{\"seq\":3},{\"seq\":2}", "", ""},
        {"older nested retry", "[" EV(3, 10) ",[" EV(2, 9) ",[" EV(1, 8) "]]]", "{\"seq\":3},{\"seq\":2},{\"seq\":1}", "", ""},
        {"empty", "[]", "", "", ""},
        {"a number among events", "[" EV(1, 1) ",7," EV(2, 2) "]", "{\"seq\":1},{\"seq\":2}", "1:body[1]", "neither"},
        {"null", "[null]", "", "0:body[0]", "neither"},
        {"nested refusal", "[" EV(1, 1) ",[" EV(2, 2) ",\"x\"]]", "{\"seq\":1},{\"seq\":2}", "2:body[1][1]", "neither"},
        {"no type", "[{\"value\":{},\"time\":1}]", "", "0:body[0]", "\"type\""},
        {"empty type", "[{\"type\":\"\",\"value\":{},\"time\":1}]", "", "0:body[0]", "\"type\""},
        {"NUL in the type", "[{\"type\":\"le\\u0000ad\",\"value\":{},\"time\":1}]", "", "0:body[0]", "control character"},
        {"long type", "[{\"type\":\"" + std::string(65, 't') + "\",\"value\":{},\"time\":1}]", "", "0:body[0]", "64 bytes"},
        {"value a number", "[{\"type\":\"lead\",\"value\":3,\"time\":1}]", "", "0:body[0]", "\"value\""},
        {"no time", "[{\"type\":\"lead\",\"value\":{}}]", "", "0:body[0]", "\"time\""},
        {"fractional time", "[{\"type\":\"lead\",\"value\":{},\"time\":1.5}]", "", "0:body[0]", "\"time\""},
        {"time a string", "[{\"type\":\"lead\",\"value\":{},\"time\":\"1\"}]", "", "0:body[0]", "\"time\""},
        {"bad UTF-8 in a value", "[" EV(1, 1) ",{\"type\":\"lead\",\"value\":{\"s\":\"\xed\xa0\x80\"},\"time\":1}]",
         "{\"seq\":1}", "1:body[1]", "UTF-8"},
        {"NUL in a value is data", "[{\"type\":\"lead\",\"value\":{\"s\":\"a\\u0000b\"},\"time\":1}]",
         "{\"s\":\"a\\u0000b\"}", "", ""},
    };
    for (const Case& c : cases) {
        EventBatch::Result result = EventBatch::validate(c.body);
        // A body whose elements are all refused, such as [null], must still be ok; only a body
        // refused as a whole is not.
        ASSERT_TRUE(result.ok) << c.name << ": " << result.reason;
        EXPECT_EQ(valuesOf(result.events), c.values) << c.name;
        EXPECT_EQ(refusedAt(result.refused), c.refused) << c.name;
        // Cases that expect no refusal leave reasonPart empty, and this guard keeps refused[0]
        // from being read on an empty list.
        if (!result.refused.empty()) {
            EXPECT_NE(result.refused[0].reason.find(c.reasonPart), std::string::npos) << result.refused[0].reason;
        }
    }
}

TEST(EventBatchValidate, RefusesBodiesThatAreNotABatchAtAll) {
    struct Case {
        const char* name;
        std::string body;
        const char* reasonPart;
    };
    std::string manyEvents = "[";
    // The <= builds kMaxEvents + 1 events, one over the limit; the first gets no comma before it.
    for (std::size_t i = 0; i <= EventBatch::kMaxEvents; ++i) manyEvents += std::string(i ? "," : "") + EV(1, 1);
    manyEvents += "]";
    // Some bodies break two rules, and the expected reason fixes which is reported: "deep objects"
    // is also unclosed JSON, yet must be refused for its depth. "too large" is valid JSON, an
    // array of spaces two bytes over the limit.
    const std::vector<Case> cases = {
        {"empty", "", "not JSON"},
        {"cut short", "[" EV(1, 1), "not JSON"},
        {"trailing text", "[" EV(1, 1) "] trailing", "not JSON"},
        {"an object", "{\"type\":\"lead\"}", "not a JSON array"},
        {"1,000 deep", std::string(1000, '[') + std::string(1000, ']'), "nested deeper than 32"},
        {"deep objects", "[" + std::string(100, '{') + "]", "nested deeper than 32"},
        {"33 deep", std::string(33, '[') + std::string(33, ']'), "nested deeper than 32"},
        {"too large", "[" + std::string(EventBatch::kMaxBodyBytes, ' ') + "]", "larger than"},
        {"too many events", manyEvents, "more than"},
    };
    for (const Case& c : cases) {
        EventBatch::Result result;
        // The result is declared outside the macro so that the checks below can read it.
        ASSERT_NO_THROW(result = EventBatch::validate(c.body)) << c.name;
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_NE(result.reason.find(c.reasonPart), std::string::npos) << c.name << ": " << result.reason;
    }
    // Brackets inside strings are text, not depth.
    std::string quoted = "[{\"type\":\"lead\",\"value\":{\"s\":\"" + std::string(100, '[') + "\\\"\"},\"time\":1}]";
    // The string holds 100 brackets and then an escaped quote, so a depth count that took that
    // quote for the end of the string would lose its place.
    EXPECT_TRUE(EventBatch::validate(quoted).ok);
    // The highest depth that passes; the table above refuses 33.
    EXPECT_TRUE(EventBatch::validate(std::string(32, '[') + std::string(32, ']')).ok) << "32 deep is allowed";
}

TEST(EventBatchValidate, KeepsTheGameTimeOfEachEvent) {
    EventBatch::Result result = EventBatch::validate("[" EV(7, 1700000000) "]");
    // Stops the test here if the count is wrong, since events[0] below needs an element.
    ASSERT_EQ(result.events.size(), 1u);
    EXPECT_EQ(result.events[0].type, "lead");
    EXPECT_EQ(result.events[0].time, 1700000000);
}

}  // namespace

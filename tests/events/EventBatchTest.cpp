#include "services/events/EventBatch.h"

#include <gtest/gtest.h>

namespace {

struct BodyCase {
    const char* body;
    bool valid;
    const char* reasonPart;  // valid: the "seq" values seen, in order
};

class EventBatchBodies : public ::testing::TestWithParam<BodyCase> {};

std::string seqsOf(const std::vector<Event>& events) {
    std::string out;
    for (const Event& event : events) out += (out.empty() ? "" : ",") + event.value;
    return out;
}

TEST_P(EventBatchBodies, AcceptsGameBatchesAndNamesWhatIsWrongWithOthers) {
    std::vector<Event> events;
    std::string reason;
    bool ok = EventBatch::parse(GetParam().body, events, reason);
    ASSERT_EQ(ok, GetParam().valid) << reason;
    if (ok) {
        EXPECT_EQ(seqsOf(events), GetParam().reasonPart);
    } else {
        EXPECT_NE(reason.find(GetParam().reasonPart), std::string::npos) << reason;
    }
}

#define EV(seq, time) "{\"type\":\"lead\",\"value\":{\"seq\":" #seq "},\"time\":" #time "}"

INSTANTIATE_TEST_SUITE_P(
    Bodies, EventBatchBodies,
    ::testing::Values(
        BodyCase{"[" EV(3, 10) "," EV(2, 9) "]", true, "{\"seq\":3},{\"seq\":2}"},
        BodyCase{"[" EV(3, 10) ",[" EV(2, 9) ",[" EV(1, 8) "]]]", true, "{\"seq\":3},{\"seq\":2},{\"seq\":1}"},
        BodyCase{"[]", true, ""},
        BodyCase{"", false, "not JSON"},
        BodyCase{"[" EV(1, 1) "", false, "not JSON"},
        BodyCase{"[" EV(1, 1) "] trailing", false, "not JSON"},
        BodyCase{"{\"type\":\"lead\"}", false, "not a JSON array"},
        BodyCase{"[1]", false, "body[0]"},
        BodyCase{"[null]", false, "body[0]"},
        BodyCase{"[" EV(1, 1) ",[" EV(2, 2) ",\"x\"]]", false, "body[1][1]"},
        BodyCase{"[{\"value\":{},\"time\":1}]", false, "\"type\""},
        BodyCase{"[{\"type\":\"\",\"value\":{},\"time\":1}]", false, "\"type\""},
        BodyCase{"[{\"type\":\"lead\",\"value\":3,\"time\":1}]", false, "\"value\""},
        BodyCase{"[{\"type\":\"lead\",\"value\":{}}]", false, "\"time\""},
        BodyCase{"[{\"type\":\"lead\",\"value\":{},\"time\":1.5}]", false, "\"time\""},
        BodyCase{"[{\"type\":\"lead\",\"value\":{},\"time\":\"1\"}]", false, "\"time\""}));

TEST(EventBatch, KeepsTheGameTimeOfEachEvent) {
    std::vector<Event> events;
    std::string reason;
    ASSERT_TRUE(EventBatch::parse("[" EV(7, 1700000000) "]", events, reason));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, "lead");
    EXPECT_EQ(events[0].time, 1700000000);
}

}  // namespace

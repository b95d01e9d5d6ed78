// Seeded replays: fixed driver scripts over several levels must end each level
// in the same `state` as when their hashes were taken. A refactor that should
// change nothing a player sees (the engine's layering, a helper folded into one
// home) keeps these hashes; a change to the rules, a level file or the `state`
// line changes them on purpose, and then the new hashes printed below replace
// the old ones in the same commit.
#include <gtest/gtest.h>
#include <json/value.h>
#include <json/writer.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "support/RunProgram.h"

namespace {

struct Replay {
    const char* script;                // under tests/fixtures/replay/
    std::vector<const char*> hashes;   // of each `state` line, in order
};

// Taken again when `state` began to name the lesson hand's swap, the map's open levels and
// where the cells stand; the state line as it was before still gave the hashes taken on
// main at 5103dfd, so the play itself is unchanged.
const Replay kReplays[] = {
    {"jelly-ingredients.txt", {"59b9073b3c42feb8", "0dfbd7183085c046"}},
    {"score-gourd-jelly.txt", {"9fc280562b413b02", "6b0467d7a4f13fc6", "0dc9c4d970e9e02c"}},
    {"win-lesson.txt", {"25e5f48ac3867514", "61960da87d9c4b0a"}},
};

void PrintTo(const Replay& replay, std::ostream* out) { *out << replay.script; }

// One spelling of a state whatever the driver's spacing: jsoncpp writes members in key order.
std::string canonical(const Json::Value& state) {
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, state);
}

std::string hashOf(const std::string& text) { return fnv1aHex(text); }

class SeededReplay : public ::testing::TestWithParam<Replay> {};

TEST_P(SeededReplay, EndsEachLevelInTheStateItEndedInBefore) {
    const Replay& replay = GetParam();
    const std::string script = readWholeFile(std::string(TUMBLEPLUM_TEST_FIXTURES) + "/replay/" + replay.script);
    ASSERT_FALSE(script.empty()) << replay.script;
    const ProgramRun run = runHeadless(script, "--data-dir " + makeTempFolder("replay"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<Json::Value> states = stateLines(run.out);
    ASSERT_EQ(states.size(), replay.hashes.size()) << run.out;
    std::string got;
    for (const Json::Value& state : states) got += std::string(got.empty() ? "" : ", ") + '"' + hashOf(canonical(state)) + '"';
    for (std::size_t i = 0; i < states.size(); ++i) {
        const std::string text = canonical(states[i]);
        // The first level that differs is the one to look at; the rest follow from it.
        ASSERT_EQ(hashOf(text), replay.hashes[i])
            << replay.script << ": state " << i << " (level " << states[i]["level"].asInt() << ") differs\n"
            << text << "\nthis run's hashes: {" << got << "}";
    }
}

// The script's name without its extension or dashes.
std::string testName(const ::testing::TestParamInfo<Replay>& param) {
    std::string name;
    for (const char* c = param.param.script; *c && *c != '.'; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    return name;
}

INSTANTIATE_TEST_SUITE_P(Scripts, SeededReplay, ::testing::ValuesIn(kReplays), testName);

}  // namespace

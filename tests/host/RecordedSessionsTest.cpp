// Recorded driver sessions replayed: seeded swaps on several levels, each
// `state` compared by digest with the one the game printed when the session
// was recorded. A change that was meant to leave the game as it plays (a
// faster refill, a cheaper animation) and moved a piece, a score, a sound or
// a frame shows up here, with the session, the state and its text.
//
// The scripts come from tools/record-sessions; after a deliberate change of a
// rule, re-record the digests with TUMBLEPLUM_RECORD_SESSIONS=1 and say why in
// the commit.
#include <gtest/gtest.h>
#include <json/value.h>
#include <json/writer.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunProgram.h"

namespace {

const std::string kDigestMark = "# => ";

// The fields a digest covers. Fields added to `state` later are left out, so
// a new field does not void the recordings; a changed one fails them.
const char* const kStateFields[] = {"screen",     "level",        "frame",       "score",
                                    "movesLeft",  "timeLeft",     "targetMode",  "jellyLeft",
                                    "gourdCount", "ingredientsArrived", "levelFinished", "crushRunning",
                                    "actionRunning", "still",     "combo",       "minRow",
                                    "maxRow",     "minCol",       "maxCol",      "dialogs",
                                    "teach",      "guide",        "sounds"};
const char* const kCellFields[] = {"grid", "code", "jelly", "lock", "cream", "chocolate", "pendingBomb", "countdown"};

std::string canonical(const Json::Value& state) {
    Json::Value kept(Json::objectValue);
    for (const char* field : kStateFields)
        if (state.isMember(field)) kept[field] = state[field];
    if (state.isMember("cells")) {
        Json::Value cells(Json::arrayValue);
        for (const Json::Value& cell : state["cells"]) {
            Json::Value out(Json::objectValue);
            for (const char* field : kCellFields)
                if (cell.isMember(field)) out[field] = cell[field];
            cells.append(out);
        }
        kept["cells"] = cells;
    }
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, kept);
}

std::string digest(const std::string& text) { return fnv1aHex(text); }

std::string sessionsFolder() { return std::string(TUMBLEPLUM_TEST_FIXTURES) + "/sessions"; }

std::vector<std::string> sessionNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(sessionsFolder()))
        if (entry.path().extension() == ".script") names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct Session {
    std::vector<std::string> lines;     // the script without its digest lines
    std::vector<std::string> expected;  // one digest per `state`, in order
};

Session readSession(const std::string& path) {
    Session session;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(kDigestMark, 0) == 0) {
            session.expected.push_back(line.substr(kDigestMark.size()));
        } else {
            session.lines.push_back(line);
        }
    }
    return session;
}

void writeSession(const std::string& path, const Session& session, const std::vector<std::string>& digests) {
    std::ofstream out(path);
    std::size_t k = 0;
    for (const std::string& line : session.lines) {
        out << line << "\n";
        if (line == "state" && k < digests.size()) out << kDigestMark << digests[k++] << "\n";
    }
}

class RecordedSessions : public ::testing::TestWithParam<std::string> {};

TEST_P(RecordedSessions, EveryStatePlaysAsRecorded) {
    const std::string path = sessionsFolder() + "/" + GetParam();
    const Session session = readSession(path);
    std::string script;
    int stateCommands = 0;
    for (const std::string& line : session.lines) {
        script += line + "\n";
        stateCommands += line == "state";
    }
    const ProgramRun run = runHeadless(script, "--data-dir " + makeTempFolder("sessions"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<Json::Value> states = stateLines(run.out);
    ASSERT_EQ(static_cast<int>(states.size()), stateCommands) << run.err;
    std::vector<std::string> digests;
    for (const Json::Value& state : states) digests.push_back(digest(canonical(state)));

    if (std::getenv("TUMBLEPLUM_RECORD_SESSIONS")) {
        writeSession(path, session, digests);
        std::printf("recorded %zu states into %s\n", digests.size(), path.c_str());
        return;
    }
    ASSERT_EQ(session.expected.size(), digests.size()) << path << " has no digest for every state; record it";
    // The swaps are only meaningful on the boards they were picked on, so the first difference is the one to read.
    for (std::size_t k = 0; k < digests.size(); ++k)
        ASSERT_EQ(digests[k], session.expected[k]) << GetParam() << ", state " << k << ":\n" << canonical(states[k]);
    // The session must have played: a board that took no swap would pass on its own recording.
    EXPECT_GT(states.back()["score"].asInt(), 0) << canonical(states.back());
}

INSTANTIATE_TEST_SUITE_P(Sessions, RecordedSessions, ::testing::ValuesIn(sessionNames()),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                             std::string name = param.param.substr(0, param.param.find('.'));
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

}  // namespace

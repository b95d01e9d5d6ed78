// The headless driver's commands that scripts lean on: `idle` after a level
// starts, `load` of any file, and the tutorials `state` names.
#include <gtest/gtest.h>
#include <json/value.h>
#include <json/writer.h>  // prints a state that failed a check

#include <string>
#include <utility>
#include <vector>

#include "Classes/data/PlayData.h"
#include "engine/storage/KeyValueStore.h"
#include "support/RunProgram.h"

namespace {

// The opening of a level before play: the slide-in (0.7 s), the goal banner
// (2.5 s) and TangSheng's 1.2 s (he sits in the first slot from the start).
constexpr int kOpeningFrames = static_cast<int>((0.7 + 2.5 + 1.2) * 60);

std::string text(const Json::Value& value) { return Json::writeString(Json::StreamWriterBuilder(), value); }

int frameOf(const Json::Value& state) { return state["frame"].asInt(); }

// Runs a script on a data folder (a fresh one by default): the `state` lines it printed; its error output in `err`.
std::vector<Json::Value> statesOf(const std::string& script, std::string* err = nullptr,
                                  const std::string& folder = makeTempFolder("driver")) {
    const ProgramRun run = runHeadless(script, "--data-dir " + folder);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    if (err) *err = run.err;
    return stateLines(run.out);
}

}  // namespace

TEST(ScriptDriver, IdleAfterALevelReturnsOnceTheBoardTakesTouches) {
    const std::vector<Json::Value> seen = statesOf("state\nlevel 12 seed 5\nidle\nstate\nquit\n");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1]["screen"].asString(), "game");
    EXPECT_TRUE(seen[1]["still"].asBool()) << text(seen[1]);
    // Not at the first frame of the new board: the whole opening has run.
    EXPECT_GE(frameOf(seen[1]) - frameOf(seen[0]), kOpeningFrames - 2) << text(seen[1]);
    EXPECT_LE(frameOf(seen[1]) - frameOf(seen[0]), kOpeningFrames + 10) << text(seen[1]);
}

TEST(ScriptDriver, ABoardLoadedFromAFileIsNoLessonBoard) {
    // A fresh player owes level 1 its lesson; a file loaded after it has none.
    const std::string fixture = std::string(TUMBLEPLUM_TEST_FIXTURES) + "/board/holes.tmx";
    std::string err;
    const std::vector<Json::Value> seen =
        statesOf("level 1\nidle\nstate\nload " + fixture + " seed 3\nidle\nstate\nquit\n", &err);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(seen[0]["teach"].isNull()) << "level 1 teaches";
    EXPECT_EQ(seen[1]["level"].asInt(), 0);
    EXPECT_TRUE(seen[1]["teach"].isNull()) << text(seen[1]);
    // Touches are on once play starts, so idle returns after the opening, not after its 60 s.
    EXPECT_TRUE(seen[1]["still"].asBool()) << text(seen[1]);
    EXPECT_LE(frameOf(seen[1]) - frameOf(seen[0]), kOpeningFrames + 10);
    EXPECT_EQ(err.find("no tutorial step"), std::string::npos) << err;
}

// The playing cells of a board's state, as a mask of 81.
std::string playingCells(const Json::Value& state) {
    std::string mask;
    for (const Json::Value& cell : state["cells"]) mask += cell["grid"].asBool() ? '#' : '.';
    return mask;
}

// Giving up a loaded board (back, give up) and "Play again" on the failure
// screen builds the same file again: level 0 has no level file of its own.
TEST(ScriptDriver, PlayingALoadedBoardAgainReadsTheSameFile) {
    const std::string fixture = std::string(TUMBLEPLUM_TEST_FIXTURES) + "/levels/always-won.tmx";
    std::string err;
    const std::vector<Json::Value> seen = statesOf("load " + fixture + " seed 3\nidle\nstate\n"
                                                   "tap 100 106\nwait 2\nstate\n"  // back: the quit offer
                                                   "tap 190 346\nwait 3\nstate\n"  // give up: the failure screen
                                                   "tap 320 568\nwait 1\n"  // closes the advertisement, if one came
                                                   "tap 320 348\nwait 2\nidle\nstate\nquit\n",  // play again
                                                   &err);
    ASSERT_EQ(seen.size(), 4u);
    for (const auto& [at, dialog] : {std::pair<int, const char*>{1, "EndLayer"}, {2, "LoseLayer"}}) {
        const Json::Value& dialogs = seen[static_cast<size_t>(at)]["dialogs"];
        ASSERT_TRUE(dialogs.size() == 1 && dialogs[0].asString() == dialog) << text(seen[static_cast<size_t>(at)]);
    }
    const Json::Value& again = seen[3];
    EXPECT_EQ(again["screen"].asString(), "game");
    EXPECT_TRUE(again["dialogs"].empty()) << text(again);
    EXPECT_EQ(again["level"].asInt(), 0);
    EXPECT_EQ(again["movesLeft"], seen[0]["movesLeft"]);
    EXPECT_EQ(playingCells(again), playingCells(seen[0]));
    EXPECT_EQ(err.find("level/0.tmx"), std::string::npos) << err;
}

// A data folder whose player has won levels 1 to `last`, with the items those wins opened.
std::string folderOfAPlayerWhoWonUpTo(int last) {
    const std::string folder = makeTempFolder("driver");
    tp::KeyValueStore store(folder);
    PlayData* record = new PlayData(store);
    record->loadFromStore();
    for (int won = 1; won <= last; ++won) {
        record->level = static_cast<uint16_t>(won);
        record->unlockNextLevel();
    }
    record->release();
    return folder;
}

TEST(ScriptDriver, StateNamesTheLessonAndTheGuideOnScreenWithTheirSteps) {
    // Level 7 comes after the win of level 6, which opens the extra steps.
    const std::vector<Json::Value> seen = statesOf(
        "level 1\nidle\nstate\nlevel 7\nidle\nstate\nlevel 12\nidle\nstate\nquit\n", nullptr,
        folderOfAPlayerWhoWonUpTo(6));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0]["teach"]["step"].asInt(), 1) << text(seen[0]);
    // Step 1's hand drags the piece at (495, 644) one cell right.
    EXPECT_EQ(seen[0]["teach"]["from"]["x"].asFloat(), 495) << text(seen[0]);
    EXPECT_EQ(seen[0]["teach"]["from"]["y"].asFloat(), 644);
    EXPECT_EQ(seen[0]["teach"]["to"]["x"].asFloat(), 565);
    EXPECT_EQ(seen[0]["teach"]["to"]["y"].asFloat(), 644);
    EXPECT_TRUE(seen[0]["guide"].isNull());
    // Level 7 opens the extra-steps item with its guide.
    EXPECT_TRUE(seen[1]["teach"].isNull()) << text(seen[1]);
    EXPECT_EQ(seen[1]["guide"]["name"].asString(), "UnlockExtraStepGuide") << text(seen[1]);
    EXPECT_GT(seen[1]["guide"]["step"].asInt(), 0);
    EXPECT_TRUE(seen[2]["teach"].isNull());
    EXPECT_TRUE(seen[2]["guide"].isNull()) << text(seen[2]);
}

// A script can walk a fresh player's way in by the points `state` gives: the map's open
// level, its dialog's start button, and the lesson's swap, which lands on the cells that
// `cellGeometry` places under it.
TEST(ScriptDriver, StateGivesThePointsThatLeadFromTheMapIntoTheLesson) {
    const std::vector<Json::Value> map = statesOf("frames 5\ntap 320 568\nwait 2\nstate\nquit\n");
    ASSERT_EQ(map.size(), 1u);
    ASSERT_EQ(map[0]["screen"].asString(), "map") << text(map[0]);
    ASSERT_EQ(map[0]["levels"].size(), 1u) << "only level 1 is open: " << text(map[0]);
    const Json::Value& one = map[0]["levels"][0];
    EXPECT_EQ(one["level"].asInt(), 1);
    EXPECT_EQ(one["stars"].asInt(), 0);

    const std::string tapOne = "tap " + one["x"].asString() + " " + one["y"].asString() + "\n";
    const std::vector<Json::Value> dialog = statesOf("frames 5\ntap 320 568\nwait 2\n" + tapOne + "wait 1\nstate\nquit\n");
    ASSERT_EQ(dialog.size(), 1u);
    EXPECT_EQ(dialog[0]["dialogs"][0].asString(), "LevelDetailLayer") << text(dialog[0]);

    const std::vector<Json::Value> board = statesOf("level 1\nidle\nstate\nquit\n");
    ASSERT_EQ(board.size(), 1u);
    const Json::Value& geometry = board[0]["cellGeometry"];
    const Json::Value& from = board[0]["teach"]["from"];
    // Step 1's hand starts on the centre of the cell at row 3, column 7.
    EXPECT_EQ(from["x"].asFloat(), geometry["x"].asFloat() + 7 * geometry["width"].asFloat()) << text(geometry);
    EXPECT_EQ(from["y"].asFloat(), geometry["y"].asFloat() - 3 * geometry["height"].asFloat()) << text(geometry);
}

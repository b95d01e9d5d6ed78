// Every level file opens in the Tiled editor: Tiled itself exports each one
// (headless), and the export holds the map's size and its object groups.
#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "support/RunProgram.h"

namespace fs = std::filesystem;

namespace {

// The shell's exit status is the answer: `command -v` gives 0 only when `tiled` is found on the
// PATH.
bool haveTiled() { return std::system("command -v tiled >/dev/null 2>&1") == 0; }

}  // namespace

TEST(LevelFilesInTiled, EveryLevelExportsWithItsGroups) {
    if (!haveTiled()) GTEST_SKIP() << "the Tiled editor is not installed";
    // Two `parent_path()` calls climb two folders from the fixtures, so `<root>/tests/fixtures`
    // leads to `<root>/Resources/level`; moving the fixtures deeper breaks this.
    const fs::path levels = fs::path(TUMBLEPLUM_TEST_FIXTURES).parent_path().parent_path() / "Resources" / "level";
    const std::string out = makeTempFolder("tiled");
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(levels)) {
        if (entry.path().extension() != ".tmx") continue;
        const std::string json = out + "/" + entry.path().stem().string() + ".json";
        // The offscreen platform lets Qt start without a display, and the quotes keep paths with
        // spaces in one piece.
        const std::string command = "QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR='" + out + "' tiled --export-map json '" +
                                    entry.path().string() + "' '" + json + "' >/dev/null 2>&1";
        // A failed export ends the whole test here, as there would be no JSON to parse.
        ASSERT_EQ(std::system(command.c_str()), 0) << entry.path();
        Json::Value map;
        std::ifstream in(json);
        Json::CharReaderBuilder builder;
        std::string errors;
        ASSERT_TRUE(Json::parseFromStream(builder, in, &map, &errors)) << entry.path() << ": " << errors;
        // Only top-level layers are looked at; an object group nested inside a group layer would
        // not be found.
        std::set<std::string> groups;
        for (const Json::Value& layer : map["layers"])
            if (layer["type"].asString() == "objectgroup") groups.insert(layer["name"].asString());
        // `path.tmx` holds no board, so it is excused from the cell size and row count.
        if (entry.path().stem() == "path") {
            EXPECT_TRUE(groups.count("factor")) << entry.path();
        } else {
            EXPECT_TRUE(groups.count("gridLayer")) << entry.path();
            EXPECT_EQ(map["tilewidth"].asInt(), 70) << entry.path();
            EXPECT_EQ(map["tileheight"].asInt(), 76) << entry.path();
            EXPECT_EQ(map["height"].asInt(), 9) << entry.path();
        }
        ++checked;
    }
    // Without this, a folder with no `.tmx` files would pass unchecked.
    EXPECT_GE(checked, 2);
}

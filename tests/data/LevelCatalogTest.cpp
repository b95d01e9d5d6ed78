// The level catalog: which numbers are levels of the map, where their files
// are, and that a level is whatever file ships for it (none listed in code).
#include "Classes/data/LevelCatalog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/TmxMap.h"
#include "support/RunProgram.h"

namespace {

namespace fs = std::filesystem;

TEST(LevelCatalog, NumbersAndFiles) {
    struct Case {
        int level;
        bool isLevel;
        const char* file;
    };
    const Case cases[] = {
        {-1, false, "level/-1.tmx"}, {0, false, "level/0.tmx"},    {1, true, "level/1.tmx"},
        {15, true, "level/15.tmx"},  {120, true, "level/120.tmx"}, {121, false, "level/121.tmx"},
    };
    // fileOf builds a name for any number and leaves the range to isLevel, so 0 and 121, just
    // outside the levels 1 to 120, still get a file name.
    for (const Case& c : cases) {
        EXPECT_EQ(LevelCatalog::isLevel(c.level), c.isLevel) << c.level;
        EXPECT_EQ(LevelCatalog::fileOf(c.level), c.file) << c.level;
    }
}

// An asset folder of the test's own: level 16 a good map, 17 broken, 18 absent.
class LevelCatalogFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = makeTempFolder("catalog");
        fs::create_directories(root_ / "level");
        fs::copy_file(fs::path(TUMBLEPLUM_TEST_FIXTURES) / "board" / "holes.tmx", root_ / "level" / "16.tmx");
        // The text stops inside the opening map tag: the file is found and opened, but its XML
        // cannot be parsed.
        std::ofstream(root_ / "level" / "17.tmx") << "<?xml version=\"1.0\"?>\n<map width=\"9\"";
        // The resource root belongs to the whole process, so TearDown must put the default back
        // for later tests.
        tp::FileUtils::getInstance()->setResourceRoot(root_.string());
        tp::setLogSink([this](tp::LogLevel level, const std::string& line) {
            if (level == tp::LogLevel::Error) errors_.push_back(line);
        });
    }
    void TearDown() override {
        // The sink captures this fixture, so it has to go before the fixture does.
        tp::setLogSink(nullptr);
        tp::AutoreleasePool::current().drain();
        tp::FileUtils::getInstance()->setResourceRoot(tp::FileUtils::defaultResourceRoot());
        // With an error code remove_all reports a failure instead of throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    // The catalog's own line about `level`, if it logged one.
    std::string catalogLine(int level) const {
        // The space after the number is part of the search, so level 1 would not match a line
        // about level 17.
        for (const std::string& line : errors_)
            if (line.find("LevelCatalog: level " + std::to_string(level) + " ") != std::string::npos) return line;
        return "";
    }

    fs::path root_;
    std::vector<std::string> errors_;
};

TEST_F(LevelCatalogFilesTest, ALevelIsTheFileThatShipsForIt) {
    tp::TmxMap* map = LevelCatalog::loadMap(16);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getWidth(), 9);
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(LevelCatalogFilesTest, ABrokenOrMissingFileIsNoMapAndOneLineNamesTheLevelAndItsFile) {
    for (int level : {17, 18}) {
        SCOPED_TRACE(level);
        // Errors of the level before are dropped, so the line found below was logged by this load.
        errors_.clear();
        EXPECT_EQ(LevelCatalog::loadMap(level), nullptr);
        // Other code may log about the same file too, so the catalog's line is picked out by its
        // prefix and not by its place in errors_.
        const std::string line = catalogLine(level);
        ASSERT_FALSE(line.empty()) << "no line names level " << level;
        EXPECT_NE(line.find(LevelCatalog::fileOf(level)), std::string::npos) << line;
    }
}

}  // namespace

/*
 * Resolves names against a temporary resource root and checks which are found, which are refused
 * and what each refusal logs. The fixture writes a small folder tree, points the shared FileUtils
 * at it and collects error lines, so a test can compare both the result and the number of errors.
 * The root, the chosen folders and the log sink outlive a test, so TearDown resets them. A last
 * test, without the fixture, covers how the default root is picked.
 */
#include "engine/resources/FileUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"
#include "support/RunProgram.h"

namespace fs = std::filesystem;
using namespace tp;

namespace {

// The parent folders are made first, because an ofstream does not create them. The stream is a
// temporary, so the text is flushed and the file closed by the end of the statement.
void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A resource root with one file inside and a secret beside it, outside.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        base_ = makeTempFolder("fileutils");
        root_ = base_ + "/Resources";
        writeFile(root_ + "/a.txt", "inside");
        writeFile(root_ + "/sub/b.txt", "nested");
        writeFile(base_ + "/secret.txt", "outside");
        FileUtils::getInstance()->setResourceRoot(root_);
        setLogSink([this](LogLevel level, const std::string& line) {
            if (level == LogLevel::Error) errors_.push_back(line);
        });
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture, so it has to go before the fixture is
        // destroyed, or a later error line would be pushed into a dead vector.
        setLogSink(nullptr);
        FileUtils::getInstance()->setResourceRoot(FileUtils::defaultResourceRoot());
        FileUtils::getInstance()->clearChosenFolders();
        fs::remove_all(base_);
    }
    std::string base_, root_;
    std::vector<std::string> errors_;
};

TEST_F(FileUtilsTest, RelativeNamesResolveInsideTheRootAndClimbingOutIsRefused) {
    struct Case {
        const char* name;
        const char* expected;  // under the root, or null when refused
    };
    const Case cases[] = {
        {"a.txt", "a.txt"},
        {"sub/b.txt", "sub/b.txt"},
        {"./sub//b.txt", "sub/b.txt"},
        {"sub/../a.txt", "a.txt"},
        {"../secret.txt", nullptr},
        {"sub/../../secret.txt", nullptr},
        {"../Resources/a.txt", nullptr},  // leaves, even if it comes back
        {"..", nullptr},
        {"", nullptr},
        {".", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors_.clear();
        const std::string path = FileUtils::getInstance()->fullPathForFilename(c.name);
        if (c.expected) {
            EXPECT_EQ(path, root_ + "/" + c.expected);
            EXPECT_TRUE(errors_.empty());
        } else {
            EXPECT_EQ(path, "");
            ASSERT_EQ(errors_.size(), 1u);
        }
    }
}

TEST_F(FileUtilsTest, NoAbsoluteNameIsAnAssetNameButAChosenFileIsReadWhereItStands) {
    FileUtils* files = FileUtils::getInstance();
    // The second name points at a real file inside the root and is refused all the same: being
    // absolute is enough.
    for (const std::string& name : {base_ + "/secret.txt", root_ + "/a.txt", std::string("/etc/passwd")}) {
        SCOPED_TRACE(name);
        errors_.clear();
        EXPECT_EQ(files->fullPathForFilename(name), "");
        EXPECT_TRUE(files->getData(name).empty());
        EXPECT_FALSE(files->isFileExist(name));
        // One line comes from fullPathForFilename, the other from getData and isFileExist
        // together. A wrong count ends the test here, before errors_[0] could be read from an
        // empty vector.
        ASSERT_EQ(errors_.size(), 2u);
        EXPECT_NE(errors_[0].find("not an asset name"), std::string::npos) << errors_[0];
    }
    // The driver's `load PATH`: a file the user named outright.
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(FileUtils::readChosenFile(base_ + "/secret.txt", bytes, error)) << error;
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "outside");
    EXPECT_FALSE(FileUtils::readChosenFile(base_ + "/missing.txt", bytes, error));
    EXPECT_EQ(error, "no such file");
    EXPECT_FALSE(FileUtils::readChosenFile("", bytes, error));
}

TEST_F(FileUtilsTest, AChosenFolderLetsItsOwnFilesBeNamedOutrightAndNoOthers) {
    FileUtils* files = FileUtils::getInstance();
    files->addChosenFolder(root_ + "/sub");
    EXPECT_EQ(files->getString(root_ + "/sub/b.txt"), "nested");
    EXPECT_EQ(files->getString(root_ + "/sub/./b.txt"), "nested");
    errors_.clear();
    // Climbing out of it, or a folder whose name merely starts the same, is still refused.
    for (const std::string& name : {root_ + "/sub/../a.txt", root_ + "/subway.txt", base_ + "/secret.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(files->fullPathForFilename(name), "");
    }
    EXPECT_EQ(errors_.size(), 3u);
    files->addChosenFolder("relative/folder");
    EXPECT_EQ(errors_.size(), 4u);
    // The name read successfully above is refused again after this, so an earlier success gives no
    // lasting permission.
    files->clearChosenFolders();
    EXPECT_EQ(files->fullPathForFilename(root_ + "/sub/b.txt"), "");
}

TEST_F(FileUtilsTest, GetDataReadsTheBytesOfAFileInside) {
    const std::vector<uint8_t> bytes = FileUtils::getInstance()->getData("sub/b.txt");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "nested");
    EXPECT_EQ(FileUtils::getInstance()->getString("a.txt"), "inside");
    EXPECT_TRUE(FileUtils::getInstance()->isFileExist("a.txt"));
    EXPECT_TRUE(errors_.empty());
}

TEST_F(FileUtilsTest, UnreadableNamesGiveNothingAndOneErrorNamingThem) {
    // "sub" does exist, but as a folder, and it counts as unreadable just like a missing file.
    for (const char* name : {"missing.txt", "sub", "../secret.txt", "sub/../../secret.txt"}) {
        SCOPED_TRACE(name);
        errors_.clear();
        EXPECT_TRUE(FileUtils::getInstance()->getData(name).empty());
        EXPECT_FALSE(FileUtils::getInstance()->isFileExist(name));
        ASSERT_EQ(errors_.size(), 1u);
        EXPECT_NE(errors_[0].find(name), std::string::npos) << errors_[0];
    }
}

TEST_F(FileUtilsTest, AnEmptyFileIsReadWithoutAnError) {
    writeFile(root_ + "/empty.txt", "");
    // The buffer starts with two bytes, so a read that leaves old contents in place would show.
    std::vector<uint8_t> bytes{1, 2};
    std::string error;
    EXPECT_TRUE(FileUtils::getInstance()->readFile("empty.txt", bytes, error));
    EXPECT_TRUE(bytes.empty());
    EXPECT_TRUE(errors_.empty());
}

TEST(FileUtilsRootTest, TheEnvironmentChoosesTheRootAndAnEmptyValueFallsBack) {
    const char* saved = std::getenv("TUMBLEPLUM_RESOURCES");
    // The value is copied because setenv may invalidate the pointer from getenv; after this, saved
    // only tells whether the variable was set.
    const std::string before = saved ? saved : "";
    setenv("TUMBLEPLUM_RESOURCES", "/some/where", 1);
    EXPECT_EQ(FileUtils::defaultResourceRoot(), "/some/where");
    setenv("TUMBLEPLUM_RESOURCES", "", 1);
    EXPECT_EQ(FileUtils::defaultResourceRoot(), TUMBLEPLUM_DEFAULT_RESOURCES);
    if (saved) {
        setenv("TUMBLEPLUM_RESOURCES", before.c_str(), 1);
    } else {
        // Unset and empty are different states, so a variable that was not there is removed again.
        unsetenv("TUMBLEPLUM_RESOURCES");
    }
}

}  // namespace

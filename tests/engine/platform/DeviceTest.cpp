/*
 * Checks how the device picks its language code and its data folder from environment variables and
 * overrides. The fixture clears the variables before a test and puts them back afterwards, so the
 * settings of the machine cannot leak in and a test sets just what it needs. Environment,
 * overrides and log sink are shared by the whole process, which is why TearDown undoes them even
 * where a test left them untouched.
 */
#include "engine/platform/Device.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "engine/base/Log.h"

using namespace tp;

namespace {

// Only names in this list are saved and restored, so a variable that a test sets has to be added
// here.
const char* const kVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG", "XDG_DATA_HOME", "HOME"};

// Saves the variables the device reads and restores them, and the overrides, afterwards.
class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kVariables) {
            const char* v = std::getenv(name);
            // nullopt keeps "was not set" apart from "was set to an empty string"; TearDown unsets
            // the first and restores the second.
            saved[name] = v ? std::optional<std::string>(v) : std::nullopt;
            unsetenv(name);
        }
        // Process id and test name keep runs that go on side by side out of each other's folder.
        scratch = std::filesystem::temp_directory_path() /
                  ("tumbleplum-device-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Only removes leftovers and creates nothing, so the folder tests start from a path that
        // does not exist.
        std::filesystem::remove_all(scratch);
    }
    void TearDown() override {
        for (const auto& [name, value] : saved) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
        Device::setLanguageOverride("");
        Device::setDataDirOverride("");
        // A test's sink may refer to locals of that test, which are gone by now.
        setLogSink(nullptr);
        std::filesystem::remove_all(scratch);
    }
    std::map<std::string, std::optional<std::string>> saved;
    std::filesystem::path scratch;
};

}  // namespace

// Each row gives the four variables in order of precedence. Unsupported locales such as fr_FR and
// C fall back to "en", ZH_tw shows that case does not matter, and a lone "z" is not enough for
// "zh".
TEST_F(DeviceTest, LanguageComesFromTheFirstLocaleVariableSet) {
    struct Case {
        const char* language;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, nullptr, "en"},
        {nullptr, nullptr, nullptr, "zh_CN.UTF-8", "zh"},
        {nullptr, nullptr, nullptr, "en_US.UTF-8", "en"},
        {nullptr, nullptr, nullptr, "C", "en"},
        {nullptr, nullptr, nullptr, "fr_FR", "en"},
        {nullptr, nullptr, nullptr, "ZH_tw", "zh"},
        {nullptr, nullptr, nullptr, "z", "en"},
        {nullptr, nullptr, "zh_TW", "en_US", "zh"},    // LC_MESSAGES before LANG
        {nullptr, "en_GB", "zh_TW", "zh_CN", "en"},    // LC_ALL before both
        {"zh_CN:en", "en_GB", nullptr, "en_US", "zh"}, // LANGUAGE first, its first entry decides
        {"en:zh", nullptr, nullptr, "zh_CN", "en"},
        {"", "", "", "zh_HK", "zh"},                   // empty variables are skipped
    };
    for (const Case& c : cases) {
        const std::pair<const char*, const char*> vars[] = {
            {"LANGUAGE", c.language}, {"LC_ALL", c.lcAll}, {"LC_MESSAGES", c.lcMessages}, {"LANG", c.lang}};
        // Every row sets or unsets all four variables, so nothing carries over from the row
        // before.
        for (const auto& [name, value] : vars) {
            if (value) setenv(name, value, 1);
            else unsetenv(name);
        }
        // Null entries are printed as "-", since streaming a null char pointer is undefined.
        EXPECT_EQ(Device::getLanguageCode(), c.expected)
            << (c.language ? c.language : "-") << " " << (c.lcAll ? c.lcAll : "-") << " "
            << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-");
    }
}

TEST_F(DeviceTest, OverrideBeatsTheEnvironmentUntilCleared) {
    setenv("LANG", "zh_CN.UTF-8", 1);
    Device::setLanguageOverride("en");
    EXPECT_EQ(Device::getLanguageCode(), "en");
    EXPECT_FALSE(Device::isChinese());
    // With LANG gone, "zh" can come only from the override, and clearing that has to lead back to
    // the default "en".
    unsetenv("LANG");
    Device::setLanguageOverride("zh");
    EXPECT_TRUE(Device::isChinese());
    Device::setLanguageOverride("");
    EXPECT_EQ(Device::getLanguageCode(), "en");
}

TEST_F(DeviceTest, DataFolderIsChosenAndCreated) {
    struct Case {
        const char* what;
        std::string override, xdg, home;
        std::filesystem::path expected;
    };
    // An override is used exactly as given, while XDG_DATA_HOME gets "tumbleplum" appended and
    // HOME gets ".local/share/tumbleplum". Each row also fills a lower-ranking source where there
    // is one, so the order is tested too.
    const Case cases[] = {
        {"override", (scratch / "given").string(), (scratch / "xdg").string(), scratch.string(), scratch / "given"},
        {"XDG_DATA_HOME", "", (scratch / "xdg").string(), scratch.string(), scratch / "xdg" / "tumbleplum"},
        {"HOME", "", "", (scratch / "home").string(), scratch / "home" / ".local/share/tumbleplum"},
        {"relative XDG_DATA_HOME is ignored", "", "relative/xdg", (scratch / "home2").string(),
         scratch / "home2" / ".local/share/tumbleplum"},
    };
    for (const Case& c : cases) {
        // An empty string clears the override left by the row before.
        Device::setDataDirOverride(c.override);
        if (c.xdg.empty()) unsetenv("XDG_DATA_HOME");
        else setenv("XDG_DATA_HOME", c.xdg.c_str(), 1);
        setenv("HOME", c.home.c_str(), 1);
        const std::string folder = Device::getUserDataDir();
        EXPECT_EQ(std::filesystem::path(folder), c.expected) << c.what;
        EXPECT_TRUE(std::filesystem::is_directory(folder)) << c.what;
    }
    EXPECT_FALSE(std::filesystem::exists("relative/xdg"));
}

TEST_F(DeviceTest, FolderThatCannotBeMadeIsLoggedNotFatal) {
    // The scratch folder has to exist first, because ofstream does not create folders.
    std::filesystem::create_directories(scratch);
    std::ofstream(scratch / "file") << "in the way";
    std::string error;
    setLogSink([&](LogLevel level, const std::string& line) {
        if (level == LogLevel::Error) error += line;
    });
    Device::setDataDirOverride((scratch / "file").string());
    // The path is returned even though the folder could not be made; only the log tells of the
    // failure.
    EXPECT_EQ(Device::getUserDataDir(), (scratch / "file").string());
    EXPECT_NE(error.find("cannot create the data folder"), std::string::npos) << error;
}

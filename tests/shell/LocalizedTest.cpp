// Localized text: the string-file line rules, the lookup's answers and their
// lifetime, files that are missing or empty, the choice by device language, and
// the two shipped files (same keys, every key the game uses, same placeholders).
#include "Classes/shell/Localized.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/resources/FileUtils.h"
#include "support/RunProgram.h"

namespace {

// Checks the texts at three levels: the parser on a file's contents, the lookup over its shared
// table, and the shipped files against the list of keys and conversions the game uses.
// resetLocalizedTable names the file to use, or with null leaves the choice to the device
// language, and a lookup that finds the table empty reads the file. Since the table, language
// override, log sink and file folders outlive a test, the fixture sets them back around each one.
const std::string kFixtures = std::string(TUMBLEPLUM_TEST_FIXTURES) + "/text/";
// Cuts the fixture path at its last "tests/fixtures" and puts the resource folder there:
// /p/tests/fixtures gives /p/Resources/. Searching from the end keeps this right when a folder
// further up has the same words.
const std::string kResources =
    std::string(TUMBLEPLUM_TEST_FIXTURES).substr(0, std::string(TUMBLEPLUM_TEST_FIXTURES).rfind("tests/fixtures")) +
    "Resources/";

// Binary mode keeps carriage returns as they are in the file. A file that cannot be opened gives
// an empty string and no failure here.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The old contents are replaced, and the stream closes on return, so a lookup right after the call
// reads the whole new text.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Every test starts and ends with an empty table, the device's own language and
// the default log writer, so no test sees another's file.
class LocalizedTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetLocalizedTable(nullptr);
        // The fixtures and the temporary folders are named outright.
        tp::FileUtils::getInstance()->addChosenFolder(TUMBLEPLUM_TEST_FIXTURES);
        tp::FileUtils::getInstance()->addChosenFolder("/tmp");
        // Keeps the error lines alone, so a test can ask for exactly one or for none whatever else
        // is logged.
        tp::setLogSink([this](tp::LogLevel level, const std::string& line) {
            if (level == tp::LogLevel::Error) errors.push_back(line);
        });
    }
    void TearDown() override {
        resetLocalizedTable(nullptr);
        tp::FileUtils::getInstance()->clearChosenFolders();
        tp::Device::setLanguageOverride("");
        // The sink holds a pointer to this fixture and must be gone before the fixture is.
        tp::setLogSink(nullptr);
    }
    std::vector<std::string> errors;
};

// One lookup in rules.xml. Where expected equals key, the line must have left no entry, because a
// lookup that finds nothing answers the key itself. The key also names the test, so keys must be
// unique and made of letters and digits.
struct RuleCase {
    const char* rule;
    const char* key;
    const char* expected;
};

// GoogleTest finds this by the argument's type; without it a failing case is printed as raw bytes.
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.rule; }

// The fixture brings the clean table and the error list, the interface brings GetParam.
class LocalizedRulesTest : public LocalizedTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(LocalizedRulesTest, LooksUpTheTextTheLineRulesGive) {
    const RuleCase& c = GetParam();
    resetLocalizedTable((kFixtures + "rules.xml").c_str());
    EXPECT_STREQ(localized(c.key), c.expected) << c.rule;
    // Neither a skipped line nor an unknown key counts as an error.
    EXPECT_TRUE(errors.empty());
}

// The key side drops the one character before the equals sign, normally the closing quote. A bare
// key therefore loses a letter: short is stored as shor, which is why one case finds shor and
// another does not find short.
INSTANTIATE_TEST_SUITE_P(
    Rules, LocalizedRulesTest,
    ::testing::Values(
        RuleCase{"plain line", "plain", "Hello"},
        RuleCase{"comment after the text drops the line", "commented", "commented"},
        RuleCase{"// inside the value drops the line", "url", "url"},
        RuleCase{"/* */ inside the value drops the line", "block", "block"},
        RuleCase{"a lone /* drops the line", "opener", "opener"},
        RuleCase{"a lone */ drops the line", "closer", "closer"},
        RuleCase{"a line without = is skipped", "novalue", "novalue"},
        RuleCase{"backslash n is a line feed", "twoLines", "x\ny"},
        RuleCase{"every backslash n is a line feed", "threeLines", "a\nb\nc"},
        RuleCase{"other backslashes stay, also at the end", "backslashOnly", "C:\\temp\\"},
        RuleCase{"the first line of a key wins", "first", "v"},
        RuleCase{"closing quote right before = is the dropped character", "tight", "t"},
        RuleCase{"tabs are trimmed like spaces", "tabbed", "tab"},
        RuleCase{"the key loses its last character even when bare", "shor", "bare words"},
        RuleCase{"the whole bare key is not a key", "short", "short"},
        RuleCase{"only the first = splits", "equals", "a = b"},
        RuleCase{"all trailing semicolons go", "semicolons", "end"},
        RuleCase{"spaces inside the quotes stay", "spaced", "  inner  "},
        RuleCase{"an empty text is a text", "empty", ""},
        RuleCase{"UTF-8 text passes through", "utf8", "\xE7\xAC\xAC%d\xE5\x85\xB3"},
        RuleCase{"an unknown key answers itself", "nosuchkey", "nosuchkey"}),
    [](const ::testing::TestParamInfo<RuleCase>& p) { return std::string(p.param.key); });

// A lookup cannot tell a missing entry from one whose text equals its key, so the parsed map
// itself is compared with the full set of keys.
TEST(LocalizedParse, SkippedLinesLeaveNoEntryBehind) {
    const auto entries = parseLocalizedStrings(readFile(kFixtures + "rules.xml"));
    std::set<std::string> keys;
    for (const auto& entry : entries) keys.insert(entry.first);
    const std::set<std::string> expected = {"plain",  "twoLines", "threeLines", "backslashOnly", "first",
                                            "tight",  "tabbed",   "shor",       "equals",        "semicolons",
                                            "spaced", "empty",    "utf8"};
    EXPECT_EQ(keys, expected);
}

TEST_F(LocalizedTest, CrLfLinesLoseTheirCarriageReturn) {
    // The comparisons are exact, so a carriage return left at the end of a text would fail them.
    resetLocalizedTable((kFixtures + "crlf.xml").c_str());
    EXPECT_STREQ(localized("crlfA"), "x");
    EXPECT_STREQ(localized("crlfB"), "two\nlines");
    EXPECT_STREQ(localized("crlfLast"), "no line feed at the end");
}

TEST_F(LocalizedTest, AnswersStayValidAfterTheKeyAndTheTableAreGone) {
    resetLocalizedTable((kFixtures + "rules.xml").c_str());
    std::string key = "lead" + std::to_string(1301 + 8000);  // a key built in a temporary, as the guides do
    const char* missing = localized(key.c_str());
    // Reuses and then gives up the key's storage, so an answer that pointed into the key instead
    // of to a kept copy would no longer be valid.
    key.assign(64, 'z');
    key = std::string();
    const char* found = localized("plain");

    // Drops the table that the pointer in found came from, and the next lookup fills a new one
    // from another file.
    resetLocalizedTable((kFixtures + "crlf.xml").c_str());
    EXPECT_STREQ(localized("crlfA"), "x");
    EXPECT_STREQ(missing, "lead9301");
    EXPECT_STREQ(found, "Hello");
    // This compares addresses, not text: the same kept copy must come back, even though the table
    // was reset in between.
    EXPECT_EQ(localized("lead9301"), missing) << "a missing key is kept once, not once per call";
}

TEST_F(LocalizedTest, MissingFileIsReadAgainOnTheNextCallAndReportedOnce) {
    const std::string folder = makeTempFolder("localized");
    const std::string file = std::string(folder) + "/Localized_en.xml";
    resetLocalizedTable(file.c_str());

    EXPECT_STREQ(localized("plain"), "plain");
    EXPECT_STREQ(localized("load"), "load");
    // Two lookups failed to read the file, yet one line was logged, so a missing file does not
    // flood the log.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(file), std::string::npos) << errors[0];

    writeFile(file, "\"plain\" = \"Hello\";\n");
    // No reset comes before this: the table is still empty, so the lookup itself tries the file
    // again.
    EXPECT_STREQ(localized("plain"), "Hello");

    // Once filled, the table is not read again: a changed file has no effect.
    writeFile(file, "\"plain\" = \"Changed\";\n");
    EXPECT_STREQ(localized("plain"), "Hello");
    std::filesystem::remove_all(folder);
}

TEST_F(LocalizedTest, FileWithNoTextsIsReadAgainOnTheNextCall) {
    const std::string folder = makeTempFolder("localized");
    const std::string file = std::string(folder) + "/strings.xml";
    // Neither line gives an entry: the first is a comment, the second has no equals sign.
    writeFile(file, "// only a comment\nno equals sign\n");
    resetLocalizedTable(file.c_str());

    EXPECT_STREQ(localized("k"), "k");
    // A file that is there but holds no text is reported like a missing one.
    EXPECT_EQ(errors.size(), 1u);
    writeFile(file, "\"k\" = \"filled\";\n");
    EXPECT_STREQ(localized("k"), "filled");
    std::filesystem::remove_all(folder);
}

TEST_F(LocalizedTest, NullKeyAnswersAnEmptyTextAndLogs) {
    // The answer must be a real empty string: this check tells a null pointer from "".
    EXPECT_STREQ(localized(nullptr), "");
    EXPECT_FALSE(errors.empty());
}

TEST_F(LocalizedTest, DeviceLanguageChoosesTheFile) {
    // The resource root belongs to the shared FileUtils and TearDown does not restore it, so the
    // test does.
    const std::string savedRoot = tp::FileUtils::getInstance()->getResourceRoot();
    tp::FileUtils::getInstance()->setResourceRoot(kResources);
    struct {
        const char* locale;
        // Each shipped file holds its own name under the key language, which shows what file was
        // chosen. French has no file and falls to English.
        const char* language;
    } cases[] = {{"zh_CN.UTF-8", "chinese"}, {"zh_TW", "chinese"}, {"en_GB", "english"}, {"fr_FR", "english"}};
    for (const auto& c : cases) {
        tp::Device::setLanguageOverride(c.locale);
        // Without this the table filled for the previous locale would go on answering.
        resetLocalizedTable(nullptr);
        EXPECT_STREQ(localized("language"), c.language) << c.locale;
    }
    tp::FileUtils::getInstance()->setResourceRoot(savedRoot);
    EXPECT_TRUE(errors.empty());
}

// The keys the game looks up, with the printf conversions its callers pass.
// The guide steps are "lead%d" of their step numbers.
const std::map<std::string, std::string> kGameKeys = {
    // start-up and dialogs
    {"load", ""}, {"language", ""}, {"confirm", ""}, {"sureQuit", ""}, {"sureNo", ""},
    // map and level details
    {"moreLevel", ""}, {"levelX", "%d"}, {"target1", "%d"}, {"target2", ""}, {"target3", ""}, {"target4", ""},
    {"highScoreX", "%d"}, {"chooseitem", ""}, {"start", ""}, {"notopen", ""}, {"notworry", ""},
    // board banners: moves or seconds and the score, in the language's own order
    {"noAvailble", ""}, {"getScoreinStep", "%d%d"}, {"getScoreinTime", "%d%d"}, {"clearAllJelly", ""},
    {"saveFruit", ""}, {"collectFruit", "%d"}, {"winContent", ""}, {"loseContent", ""},
    // game HUD
    {"target0", "%d"}, {"step", ""}, {"left", ""}, {"leftStep", ""}, {"leftTime", ""}, {"itemLack", ""},
    {"lackContent2", ""},
    // result dialogs
    {"quitGame", ""}, {"quit", ""}, {"revive", ""}, {"revive2", ""}, {"scoreX", "%d"}, {"replay", ""},
    {"youlose", ""}, {"losereason", ""}, {"nextlevel", ""}, {"reviveMoves", "%d"}, {"reviveSeconds", "%d"},
    // what a failed level was missing
    {"missJelly", "%d"}, {"missJellies", "%d"}, {"missPeach", "%d"}, {"missPeaches", "%d"}, {"missXiandan", "%d"},
    {"missXiandans", "%d"}, {"missGourd", "%d"}, {"missGourds", "%d"}, {"missPoint", "%d"}, {"missPoints", "%d"},
    // unlock guides
    {"lead1001", ""}, {"lead1002", ""}, {"lead1003", ""}, {"lead1101", ""}, {"lead1102", ""}, {"lead1201", ""},
    {"lead1202", ""}, {"lead1301", ""}, {"lead1302", ""}, {"lead1303", ""}, {"lead1401", ""},
    // the settings dialog
    {"settings", ""}, {"music", ""}, {"effects", ""}, {"reducedMotion", ""}, {"languageTitle", ""},
    {"langSystem", ""}, {"langEnglish", ""}, {"langChinese", ""},
    // start screen and the words of praise, painted into pictures
    {"tapToStart", ""}, {"subtitle", ""}, {"praiseCool", ""}, {"praiseAwesome", ""}, {"praiseAmazing", ""},
    // lessons: "lesson" and the step number, named by settings/leader.csv
    {"lesson1", ""}, {"lesson2", ""}, {"lesson3", ""}, {"lesson4", ""}, {"lesson5", ""}, {"lesson6", ""},
    {"lesson7", ""}, {"lesson8", ""}, {"lesson9", ""}, {"lesson10", ""}, {"lesson11", ""}, {"lesson12", ""},
    {"lesson13", ""}, {"lesson14", ""}, {"lesson15", ""}, {"lesson16", ""}, {"lesson17", ""}, {"lesson18", ""},
    {"lesson19", ""}, {"lesson20", ""}, {"lesson21", ""}, {"lesson22", ""}, {"lesson23", ""}, {"lesson24", ""},
};

// The printf conversions of a text in order; a '%' that starts none is "?",
// since handing such a text to a format call misreads its arguments.
std::string conversionsOf(const std::string& text) {
    // "%d of 100%%" gives "%d", and "%5.2f" is kept whole. A lone "50%" gives "50%" no conversion
    // but a "?". A space counts as a flag, so "50% off" gives "% o" and still fails a comparison
    // with no conversions.
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        std::size_t j = i + 1;
        if (j < text.size() && text[j] == '%') {
            // Steps over both signs, so the second one is not taken for the start of a conversion.
            i = j;
            continue;
        }
        while (j < text.size() && std::string("-+ #0123456789.hlLzjt").find(text[j]) != std::string::npos) ++j;
        if (j < text.size() && std::string("diouxXeEfgGcsp").find(text[j]) != std::string::npos) {
            out += text.substr(i, j - i + 1);
            i = j;
        } else {
            // The position stays at this '%', so the scan goes on right behind it: "%5%d" gives
            // "?%d".
            out += "?";
        }
    }
    return out;
}

// The parameter is a file name inside the resource folder, so each test runs once per language.
class ShippedStringFileTest : public ::testing::TestWithParam<const char*> {
protected:
    // Reads and parses the file anew on each call, past the lookup table and the choice by
    // language.
    std::map<std::string, std::string> entries() const {
        return parseLocalizedStrings(readFile(kResources + GetParam()));
    }
};

TEST_P(ShippedStringFileTest, HoldsExactlyTheKeysTheGameUses) {
    const auto texts = entries();
    for (const auto& key : kGameKeys) {
        auto found = texts.find(key.first);
        // Stops at the first missing key, since the line below reads the entry that was found.
        ASSERT_NE(found, texts.end()) << GetParam() << " lacks " << key.first;
        EXPECT_FALSE(found->second.empty()) << GetParam() << " " << key.first;
    }
    // The other direction: a key that is in the file but not in the list is a leftover or a
    // misspelling.
    for (const auto& text : texts) EXPECT_TRUE(kGameKeys.count(text.first)) << GetParam() << " has stray key \"" << text.first << "\"";
}

TEST_P(ShippedStringFileTest, FormatsWithTheArgumentsItsCallersPass) {
    const auto texts = entries();
    for (const auto& key : kGameKeys) {
        auto found = texts.find(key.first);
        if (found == texts.end()) continue;  // reported by the key test
        // The match is exact in order and form: where callers pass one "%d", a text with "%2d",
        // two conversions or none fails.
        EXPECT_EQ(conversionsOf(found->second), key.second) << GetParam() << " " << key.first << ": " << found->second;
    }
}

TEST_P(ShippedStringFileTest, EveryTextLineIsLoaded) {
    // A text line that a comment marker or a missing "=" would silently drop.
    std::istringstream lines(readFile(kResources + GetParam()));
    std::string line;
    std::size_t textLines = 0;
    while (std::getline(lines, line)) {
        // Counts the lines that begin with a quote, so comments and blank lines stay out.
        if (!line.empty() && line[0] == '"') ++textLines;
    }
    // Entries are held by key, so a repeated key makes the map smaller than the line count, just
    // as a skipped line does.
    EXPECT_EQ(textLines, entries().size()) << GetParam() << " has a text line that is skipped or repeats a key";
}

INSTANTIATE_TEST_SUITE_P(Files, ShippedStringFileTest, ::testing::Values("Localized_en.xml", "Localized_zh.xml"),
                         [](const ::testing::TestParamInfo<const char*>& p) {
                             // "Localized_" is 10 characters long, so "Localized_en.xml" gives en.
                             // The full name would not do, as test names may not hold a dot.
                             return std::string(p.param).substr(10, 2);
                         });

TEST(ShippedStringFiles, NameTheirLanguage) {
    // A file without the key gives an empty string here, which fails the comparison.
    EXPECT_EQ(parseLocalizedStrings(readFile(kResources + "Localized_en.xml"))["language"], "english");
    EXPECT_EQ(parseLocalizedStrings(readFile(kResources + "Localized_zh.xml"))["language"], "chinese");
}

}  // namespace

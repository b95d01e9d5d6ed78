// The settings dialect: rows, separators, quotes, CRLF, and unreadable files.
#include "Classes/data/CCSVParse.h"

#include <gtest/gtest.h>

#include "support/FolderFixture.h"
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Classes/data/LeadInfo.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Rebuilds the parsed table as a rectangle through the public getters. getCols is the width of the
// widest row, so a shorter row ends in empty strings: "1;2;3" followed by "4" gives a second row
// of "4", "", "". Fields pass through a C string, so one holding a NUL would be cut there.
Rows rowsOf(const CCSVParse& parser) {
    Rows rows;
    for (unsigned r = 0; r < parser.getRows(); ++r) {
        rows.emplace_back();
        for (unsigned c = 0; c < parser.getCols(); ++c) {
            // getData answers "" past a row's end; compare only fields the row has.
            rows.back().push_back(parser.getData(r, c));
        }
    }
    return rows;
}

struct DialectCase {
    const char* name;
    std::string text;
    Rows expected;  // padded with "" to the widest row, as getData reads them
};

class CCSVDialectTest : public ::testing::TestWithParam<DialectCase> {};

// Every case gets a parser of its own, because rows of an earlier parse call would stay in the
// table.
TEST_P(CCSVDialectTest, ParsesIntoTheExpectedFields) {
    const DialectCase& c = GetParam();
    CCSVParse parser(";");
    parser.parse(c.text);
    EXPECT_EQ(rowsOf(parser), c.expected) << c.name;
}

// A separator always opens another field, so "1;;3;" with three of them has four fields and a lone
// ";" has two, while an empty line makes no row. A quote is special just at the start of a field;
// inside a quoted field two quotes stand for one. The tests are numbered because GoogleTest takes
// no spaces or commas in their names.
INSTANTIATE_TEST_SUITE_P(
    Dialect, CCSVDialectTest,
    ::testing::Values(
        DialectCase{"plain", "a;b;c", {{"a", "b", "c"}}},
        DialectCase{"empty fields, trailing separator", "1;;3;", {{"1", "", "3", ""}}},
        DialectCase{"lone separator", ";", {{"", ""}}},
        DialectCase{"blank lines skipped", "a\n\n\nb\n", {{"a"}, {"b"}}},
        DialectCase{"only line feeds", "\n\n\n", {}},
        DialectCase{"CRLF keeps the carriage return", "a;b\r\nc;d\r\n", {{"a", "b\r"}, {"c", "d\r"}}},
        DialectCase{"nothing trimmed", " a ; b\t", {{" a ", " b\t"}}},
        DialectCase{"quoted separator", "\"x;y\";z", {{"x;y", "z"}}},
        DialectCase{"doubled quote", "\"say \"\"hi\"\"\";2", {{"say \"hi\"", "2"}}},
        DialectCase{"text after closing quote kept", "\"ab\"cd;e", {{"abcd", "e"}}},
        DialectCase{"quoted empty", "\"\";x", {{"", "x"}}},
        DialectCase{"quote inside a plain field", "a\"b;c", {{"a\"b", "c"}}},
        DialectCase{"unclosed quote runs to row end", "\"abc;def\nnext", {{"abc;def"}, {"next"}}},
        DialectCase{"short rows padded by getData", "1;2;3\n4", {{"1", "2", "3"}, {"4", "", ""}}}),
    [](const ::testing::TestParamInfo<DialectCase>& param) { return "case" + std::to_string(param.index); });

TEST(CCSVParse, AnyCharacterOfTheSeparatorStringEndsAField) {
    CCSVParse parser(";,");
    // The two separator characters work singly, not as a pair. In the second row the quotes shield
    // both of them, which leaves two fields and one padded one.
    parser.parse("a,b;c\n\"q,;\",d");
    EXPECT_EQ(rowsOf(parser), (Rows{{"a", "b", "c"}, {"q,;", "d", ""}}));
}

TEST(CCSVParse, RowsAccumulateAndOutOfRangeReadsEmpty) {
    CCSVParse parser(";");
    parser.parse("a;b\n");
    // The second call appends row 1 and widens the table from two columns to three, so column 2 of
    // row 0 now exists and reads empty.
    parser.parse("c;d;e\n");
    EXPECT_EQ(parser.getRows(), 2u);
    EXPECT_EQ(parser.getCols(), 3u);
    EXPECT_STREQ(parser.getData(1, 2), "e");
    EXPECT_STREQ(parser.getData(0, 2), "");
    EXPECT_STREQ(parser.getData(2, 0), "");
    EXPECT_STREQ(parser.getData(99, 99), "");
}

class CCSVFileTest : public FolderFixture {
protected:
    std::string write(const std::string& name, const std::string& bytes) {
        std::string path = folder_ + "/" + name;
        // Binary mode keeps carriage returns and NULs as given. The temporary stream closes at the
        // end of this statement, so the bytes are on file before the caller gets the path.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

TEST_F(CCSVFileTest, ReadsTheWholeFileIncludingBytesAfterANul) {
    // The explicit length 9 carries the literal past its NUL; without it the string would stop
    // after "c;".
    std::string bytes = std::string("a;b\nc;\0d\n", 9) + "e;f";
    CCSVParse parser(";");
    EXPECT_TRUE(parser.openFile(write("nul.csv", bytes).c_str()));
    ASSERT_EQ(parser.getRows(), 3u);
    // The field is two bytes long and starts with the NUL, so it is compared by length; a C string
    // comparison would see it as empty.
    EXPECT_EQ(std::string(parser.getData(1, 1), 2), std::string("\0d", 2));
    EXPECT_STREQ(parser.getData(2, 1), "f");
    EXPECT_TRUE(errors_.empty());
}

TEST_F(CCSVFileTest, UnreadableFilesYieldNoRowsAndAnError) {
    // A directory exists under its path but cannot be read as a file, so it fails at another point
    // than the missing one.
    std::filesystem::create_directories(folder_ + "/dir.csv");
    const std::string paths[] = {folder_ + "/missing.csv", folder_ + "/dir.csv"};
    for (const auto& path : paths) {
        errors_.clear();
        CCSVParse parser(";");
        EXPECT_FALSE(parser.openFile(path.c_str())) << path;
        EXPECT_EQ(parser.getRows(), 0u);
        ASSERT_EQ(errors_.size(), 1u) << path;
        EXPECT_NE(errors_[0].find(path), std::string::npos) << errors_[0];
    }
}

TEST_F(CCSVFileTest, UnclosedQuoteIsLoggedWithItsRow) {
    CCSVParse parser(";");
    // The line feed ends the open quote along with its row. Rows count from 0, so the two heading
    // lines are rows 0 and 1 and the bad one is row 2.
    parser.openFile(write("bad.csv", "h\nh2\n1;\"never closed\n").c_str());
    EXPECT_STREQ(parser.getData(2, 1), "never closed");
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("row 2"), std::string::npos) << errors_[0];
}

TEST(LeadInfoColumns, NumbersAreLeadingDigitsWrappedIntoEightBits) {
    struct Case { const char* field; uint8_t expected; };
    // Values past 255 keep their low eight bits: 300 - 256 = 44, and -1 becomes 255. A number too
    // long for any integer type must come out as 255.
    const Case cases[] = {
        {"12", 12}, {"0", 0}, {"255", 255}, {"256", 0}, {"300", 44}, {"abc", 0}, {"", 0},
        {"7\r", 7}, {" 5", 5}, {"9x", 9}, {"-1", 255}, {"99999999999999999999999", 255},
    };
    for (const auto& c : cases) EXPECT_EQ(LeadInfo::toByte(c.field), c.expected) << '"' << c.field << '"';
}

TEST(LeadInfoColumns, TextKeepsItsCarriageReturnWhileNumbersIgnoreIt) {
    CCSVParse parser(";");
    // The first data row ends in its text column, which keeps the "\r". The second has five
    // fields, so its "\r" sits behind the number in column 4 and column 5 reads empty.
    parser.parse("h\nh\n3;1;1;3;0;Tap here\r\n4;1;0;3;1\r\n");
    LeadInfo* text = LeadInfo::createFromColumns(parser.getData(2, 0), parser.getData(2, 1), parser.getData(2, 2),
                                                 parser.getData(2, 3), parser.getData(2, 4), parser.getData(2, 5));
    EXPECT_EQ(text->getSeq(), 3);
    EXPECT_EQ(text->getText(), "Tap here\r");
    LeadInfo* last = LeadInfo::createFromColumns(parser.getData(3, 0), parser.getData(3, 1), parser.getData(3, 2),
                                                 parser.getData(3, 3), parser.getData(3, 4), parser.getData(3, 5));
    EXPECT_EQ(last->getExtra(), 1);
    EXPECT_EQ(last->getText(), "");
    tp::AutoreleasePool::current().drain();
}

}  // namespace

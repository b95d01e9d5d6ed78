// Line breaking with a font whose every character is 10 points wide: where the
// lines fall, that Chinese punctuation stays with its character, and that a
// paragraph does not end on a single word when a narrower break avoids it.
#include "engine/scene/LabelText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tp::labeltext;

namespace {

std::vector<std::string> linesOf(const std::string& text, float width) {
    const Advance tenPoints = [](uint32_t, uint32_t) { return 10.0f; };
    std::vector<std::string> out;
    for (const auto& line : breakLines(decodeUtf8(text), width, tenPoints)) out.push_back(encodeUtf8(line));
    return out;
}

struct BreakCase {
    const char* what;
    const char* text;
    float width;
    std::vector<std::string> lines;
};

TEST(LabelTextTest, BreaksWhereTheTableSays) {
    const BreakCase cases[] = {
        {"fits", "aaa bbb", 70, {"aaa bbb"}},
        {"plain wrap, two words a line", "aaa bbb ccc ddd", 70, {"aaa bbb", "ccc ddd"}},
        {"a lone last word pulls one down", "aaa bbb ccc ddd", 110, {"aaa bbb", "ccc ddd"}},
        {"a lone word stays when nothing narrower keeps the line count", "aaaaaaaaaa b", 100, {"aaaaaaaaaa", "b"}},
        {"each paragraph is balanced alone", "aa bb cc dd\naa bb cc dd", 90, {"aa bb", "cc dd", "aa bb", "cc dd"}},
        {"no width, no wrap", "aaa bbb ccc", 0, {"aaa bbb ccc"}},
        // 你好，世界。 : the comma and the full stop never open a line.
        {"a comma stays on the line it closes", "你好，世界。", 20, {"你", "好，", "世", "界。"}},
        {"two characters alone at the end are pulled into company", "一二三四五六七八九十甲乙", 100,
         {"一二三四五六七八九", "十甲乙"}},
        {"an opening quote stays with what it opens", "一二“三四”", 30, {"一二", "“三", "四”"}},
    };
    for (const BreakCase& c : cases) {
        EXPECT_EQ(linesOf(c.text, c.width), c.lines) << c.what;
    }
}

TEST(LabelTextTest, NoLineIsWiderThanTheBox) {
    const std::string text = "Swap the colour bomb with a piece to clear every piece of that colour!";
    for (float width = 60; width <= 300; width += 10) {
        for (const std::string& line : linesOf(text, width)) {
            EXPECT_LE(decodeUtf8(line).size() * 10.0f, width) << "'" << line << "' at " << width;
        }
    }
}

}  // namespace

// Reading AngelCode BMFont text files: a small fixture, the shipped font, and broken files.
#include "engine/resources/BMFontConfiguration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/resources/FileUtils.h"

using namespace tp;

namespace {

// Checks how BMFontConfiguration turns .fnt text into metrics, glyphs, kerning and page textures,
// or into null plus a logged error. Tests enter through cached(), which reads a file by name, or
// createWithString(), which takes the text itself with a name that places the pages and labels
// errors. The fixture empties the font cache around each test and gathers error lines in one list,
// so a check of that list covers all that was logged since it was last cleared.
const std::string kFixtures = std::string(TUMBLEPLUM_TEST_FIXTURES) + "/labels/";

class BMFontConfigurationTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::getInstance()->setResourceRoot(FileUtils::defaultResourceRoot());
        // Fixture files are named by their own folder's path, not relative to the resource root,
        // so that folder is added before a test opens one.
        FileUtils::getInstance()->addChosenFolder(TUMBLEPLUM_TEST_FIXTURES);
        BMFontConfiguration::removeAllCached();
        setLogSink([this](LogLevel level, const std::string& line) {
            if (level == LogLevel::Error) errors.push_back(line);
        });
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture and must go before the object dies, or a later
        // error line would be pushed into a destroyed vector.
        setLogSink(nullptr);
        FileUtils::getInstance()->clearChosenFolders();
        BMFontConfiguration::removeAllCached();
        // Drained last, so objects the test left to the pool are released here and not in the
        // middle of a later test.
        AutoreleasePool::current().drain();
    }
    std::vector<std::string> errors;
};

TEST_F(BMFontConfigurationTest, TheSmallFixtureGivesItsMetricsGlyphsKerningAndPage) {
    BMFontConfiguration* font = BMFontConfiguration::cached(kFixtures + "small.fnt");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getFace(), "Tiny Test") << "a quoted value keeps its space";
    EXPECT_EQ(font->getFontSize(), 8) << "a negative size (pixel height) reads as its magnitude";
    EXPECT_EQ(font->getLineHeight(), 10);
    EXPECT_EQ(font->getBase(), 8);
    EXPECT_EQ(font->glyphCount(), 3u);

    const BMFontConfiguration::Glyph* a = font->glyph('A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->rect, Rect(0, 0, 5, 8));
    EXPECT_EQ(a->xOffset, 1);
    EXPECT_EQ(a->yOffset, 2);
    EXPECT_EQ(a->xAdvance, 7);
    const BMFontConfiguration::Glyph* b = font->glyph('B');
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->rect, Rect(8, 0, 5, 8)) << "extra spaces between fields are allowed";
    // An absent glyph is a null pointer, not a substitute, so callers must check before reading
    // it.
    EXPECT_EQ(font->glyph('C'), nullptr);

    EXPECT_EQ(font->kerning('A', 'B'), -1);
    EXPECT_EQ(font->kerning('B', 'A'), 0) << "kerning is for the ordered pair only";

    // Asserted, not just expected: the next line indexes the list and would read past its end if
    // it were empty.
    ASSERT_EQ(font->getPageFiles().size(), 1u);
    EXPECT_EQ(font->getPageFiles()[0], kFixtures + "small.png") << "pages sit beside the .fnt";
    ASSERT_NE(font->getPageTexture(0), nullptr);
    EXPECT_EQ(font->getPageTexture(0)->getPixelsWide(), 16);
    EXPECT_EQ(font->getPageTexture(1), nullptr);
    // The misses above, an absent glyph, an unlisted kerning pair and a page index past the end,
    // are ordinary answers and log nothing.
    EXPECT_TRUE(errors.empty());

    EXPECT_EQ(BMFontConfiguration::cached(kFixtures + "small.fnt"), font) << "a font is read once and shared";
}

TEST_F(BMFontConfigurationTest, TheShippedWhiteFontHasEveryPrintableAsciiCharacterOnItsPage) {
    BMFontConfiguration* font = BMFontConfiguration::cached("UI/labelBmfontWHITE.fnt");
    ASSERT_NE(font, nullptr);
    ASSERT_GT(font->getLineHeight(), 0);
    ASSERT_EQ(font->getPageFiles().size(), 1u);
    EXPECT_EQ(font->getPageFiles()[0], "UI/labelBmfontWHITE.png");
    const Texture* page = font->getPageTexture(0);
    ASSERT_NE(page, nullptr);
    // Runs from space (32) through tilde (126); 127 is the delete control character and is left
    // out.
    for (uint32_t c = 32; c < 127; ++c) {
        const BMFontConfiguration::Glyph* g = font->glyph(c);
        ASSERT_NE(g, nullptr) << "character " << c;
        EXPECT_GT(g->xAdvance, 0) << "character " << c;
        EXPECT_LE(g->rect.maxX(), page->getPixelsWide()) << "character " << c << " lies on its page";
        EXPECT_LE(g->rect.maxY(), page->getPixelsHigh()) << "character " << c << " lies on its page";
        // Equality is allowed: in the small fixture, 'A' has offset 2 and height 8, which exactly
        // fills its line of 10.
        EXPECT_LE(g->yOffset + g->rect.size.height, font->getLineHeight()) << "character " << c << " fits its line";
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(BMFontConfigurationTest, CarriageReturnLineEndsReadLikePlainOnes) {
    // The page file and the char line's page number both end their lines, so a carriage return
    // kept by the parser would stick to one of them.
    const std::string text =
        "info face=\"X\" size=8\r\ncommon lineHeight=12 base=9\r\npage id=0 file=\"p.png\"\r\n"
        "char id=65 x=1 y=2 width=3 height=4 xoffset=0 yoffset=1 xadvance=5 page=0\r\n";
    BMFontConfiguration* font = BMFontConfiguration::createWithString(text, "fonts/x.fnt");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getLineHeight(), 12);
    EXPECT_EQ(font->getPageFiles()[0], "fonts/p.png") << "no carriage return left in the file name";
    ASSERT_NE(font->glyph('A'), nullptr);
    EXPECT_EQ(font->glyph('A')->page, 0);
}

TEST_F(BMFontConfigurationTest, BrokenTextIsRefusedWithAnErrorNamingTheFile) {
    // Joined together these three lines make a complete font; the cases below leave one out, spoil
    // one or add a bad line.
    const std::string common = "common lineHeight=10 base=8\n";
    const std::string page = "page id=0 file=\"p.png\"\n";
    const std::string glyph = "char id=65 x=0 y=0 width=5 height=8 xoffset=0 yoffset=0 xadvance=6 page=0\n";
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"empty", ""},
        {"no common line", page + glyph},
        {"no characters", common + page},
        {"no page", common + glyph},
        {"line height of zero", "common lineHeight=0 base=8\n" + page + glyph},
        {"char without xadvance", common + page + "char id=65 x=0 y=0 width=5 height=8 xoffset=0 yoffset=0\n"},
        {"char with a word for a number", common + page + "char id=A x=0 y=0 width=5 height=8 xoffset=0 yoffset=0 xadvance=6\n"},
        {"page without a file", common + "page id=0\n" + glyph},
        {"kerning without amount", common + page + glyph + "kerning first=65 second=66\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the errors would add up, and the second case would already see two lines
        // where one is expected.
        errors.clear();
        EXPECT_EQ(BMFontConfiguration::createWithString(c.text, "UI/broken.fnt"), nullptr);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("UI/broken.fnt"), std::string::npos) << errors[0];
    }
}

TEST_F(BMFontConfigurationTest, AMissingFileOrPageYieldsNullAndAnErrorEveryTime) {
    const std::string names[] = {kFixtures + "absent.fnt", kFixtures + "nopage.fnt", "../outside.fnt"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        errors.clear();
        EXPECT_EQ(BMFontConfiguration::cached(name), nullptr);
        EXPECT_FALSE(errors.empty());
        // Cleared between the calls so that the second must log its own error; a remembered
        // failure returning null silently would be caught here.
        errors.clear();
        EXPECT_EQ(BMFontConfiguration::cached(name), nullptr) << "a failure is not cached as a font";
        EXPECT_FALSE(errors.empty());
    }
}

}  // namespace

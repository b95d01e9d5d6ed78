// Labels: bitmap-font and atlas layout and drawing, system-font boxes, wrapping,
// Chinese text, font lookup, and when the text picture is made again.
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LabelTTF.h"

#include <SDL_ttf.h>

#include <functional>

#include "engine/render/RenderTest.h"
#include "engine/resources/BMFontConfiguration.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/LabelFontCache.h"

using namespace tp;

namespace {

// These files lie in the test fixtures, not under the resource root; SetUp adds the fixtures as a
// chosen folder.
const std::string kFixtures = std::string(TUMBLEPLUM_TEST_FIXTURES) + "/labels/";
const std::string kSmallFont = kFixtures + "small.fnt";

constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};

// Visits the node as a root, with nothing inherited: identity transform, full opacity and white
// tint.
void emit(Node* node, DrawList& list) { node->visit(list, AffineTransform::identity(), 255, Color3B::white()); }

// Bounding box of the lit pixels, in design points.
struct Ink {
    // The bounds start inside out, so the first lit pixel sets all four. With a count of 0 they
    // mean nothing, which is why the tests check the count before using them.
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    int count = 0;
};

// Gives the label tests a clean start with fonts and folders, and measures what was drawn, either
// in the rendered picture or in a label's texture.
class LabelTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // The file and font caches are shared by the whole process, so each test sets the state it
        // needs. Dropping the cached bitmap fonts matters for the tests that count log lines: a
        // font kept from an earlier test might already have logged its missing character.
        FileUtils::getInstance()->setResourceRoot(FileUtils::defaultResourceRoot());
        FileUtils::getInstance()->addChosenFolder(TUMBLEPLUM_TEST_FIXTURES);
        BMFontConfiguration::removeAllCached();
    }
    void TearDown() override {
        FileUtils::getInstance()->clearChosenFolders();
        // Fonts are dropped again here, so a change made to a cached one, such as setAliased on
        // its page, does not reach later tests.
        BMFontConfiguration::removeAllCached();
        RenderTest::TearDown();
    }
    void render(Node* node) {
        DrawList list;
        emit(node, list);
        drawAndSave(list);
    }
    // Measures the lit part of the last rendered picture. Here y grows upwards, unlike in
    // inkOfTexture, where row 0 is the top.
    Ink inkOfPicture() const {
        Ink ink;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                // The half point added to each index samples the middle of the pixel.
                const Rgba p = at(x + 0.5f, y + 0.5f);
                // Channel sums below 200 of the possible 765 count as unlit, which leaves out
                // faint edge pixels.
                if (p.r + p.g + p.b < 200) continue;
                ink.minX = std::min(ink.minX, float(x));
                // The far side is the pixel's outer edge, so maxX - minX is a width in whole
                // pixels: a single lit pixel gives 1, not 0.
                ink.maxX = std::max(ink.maxX, float(x + 1));
                ink.minY = std::min(ink.minY, float(y));
                ink.maxY = std::max(ink.maxY, float(y + 1));
                ++ink.count;
            }
        }
        return ink;
    }
    int errorsMentioning(const std::string& text) const {
        int n = 0;
        // Counts the lines that contain the text, each once, however often it occurs in them.
        for (const std::string& line : errors_) n += line.find(text) != std::string::npos;
        return n;
    }
};

// Ink of a texture: x from the left, y from the top, in pixels.
Ink inkOfTexture(const Texture* texture) {
    Ink ink;
    const SDL_Surface* s = texture->surface();
    for (int y = 0; y < s->h; ++y) {
        // Rows are found through the pitch, as a surface may pad them beyond its width times four
        // bytes.
        const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            // The fourth byte is the alpha; less than about half coverage does not count as ink.
            if (row[x * 4 + 3] < 128) continue;
            ink.minX = std::min(ink.minX, float(x));
            ink.maxX = std::max(ink.maxX, float(x + 1));
            ink.minY = std::min(ink.minY, float(y));
            ink.maxY = std::max(ink.maxY, float(y + 1));
            ++ink.count;
        }
    }
    return ink;
}

// --- bitmap font ----------------------------------------------------------------
// small.fnt: A 5 x 8 (xoffset 1, yoffset 2, xadvance 7), B 5 x 8 (0, 2, 6),
// space (xadvance 4), kerning A-B -1, line height 10.

TEST_F(LabelTest, BitmapFontLinesAreAsWideAsTheirAdvancesAndKerning) {
    struct Case {
        const char* text;
        Size size;
    };
    // The width is the sum of advances and kerning, not the extent of the drawn boxes. Even an
    // empty text keeps the height of one line.
    const Case cases[] = {
        {"AB", Size(12, 10)},      // 7 - 1 + 6
        {"BA", Size(13, 10)},      // no kerning for B then A
        {"A B", Size(17, 10)},     // the space advances; kerning needs neighbours
        {"A\nAB", Size(12, 20)},   // the widest line, two line heights
        {"A\r\nAB", Size(12, 20)}, // a Windows line end is one break
        {"", Size(0, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LabelBMFont* label = LabelBMFont::create(c.text, kSmallFont);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getContentSize(), c.size);
    }
    EXPECT_TRUE(errors_.empty());
}

TEST_F(LabelTest, BitmapGlyphsSitAtTheirOffsetsFromTheLineTop) {
    LabelBMFont* label = LabelBMFont::create("AB\nB", kSmallFont);
    ASSERT_NE(label, nullptr);
    const auto& glyphs = label->getGlyphs();
    // The line break produces no glyph, so the second B follows directly at index 2.
    ASSERT_EQ(glyphs.size(), 3u);
    // Boxes are measured upwards from the label's bottom. Two lines make 20, and 20 - 2 - 8 = 10
    // is the lower edge of the first line's glyphs; one line height less gives 0 for the second
    // line.
    EXPECT_EQ(glyphs[0].box, Rect(1, 10, 5, 8)) << "first line: top at 20, 2 down, 8 high";
    EXPECT_EQ(glyphs[1].box, Rect(6, 10, 5, 8)) << "pen 7, kerned back by 1";
    EXPECT_EQ(glyphs[2].box, Rect(0, 0, 5, 8)) << "second line one line height lower";
    EXPECT_EQ(glyphs[1].textureRect, Rect(8, 0, 5, 8));
}

TEST_F(LabelTest, BitmapLinesAlignInTheSetWidthOrTheWidestLine) {
    struct Case {
        TextHAlignment align;
        float width;
        float firstX, secondX;  // x of the first glyph of "AB" and of "B" below it
    };
    // A width of 0 aligns within the widest line, here 12 for AB against 6 for B. The x of A
    // includes its offset of 1, that of B has none. Set to the right in 20, AB starts at 20 - 12 +
    // 1 = 9 and B at 20 - 6 = 14.
    const Case cases[] = {
        {TextHAlignment::Left, 0, 1, 0},
        {TextHAlignment::Center, 0, 1, 3},   // (12 - 6) / 2
        {TextHAlignment::Right, 0, 1, 6},
        {TextHAlignment::Left, 20, 1, 0},
        {TextHAlignment::Center, 20, 5, 7},  // (20 - 12) / 2 + 1, (20 - 6) / 2
        {TextHAlignment::Right, 20, 9, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "align " << int(c.align) << " width " << c.width);
        LabelBMFont* label = LabelBMFont::create("AB\nB", kSmallFont, c.width, c.align);
        ASSERT_NE(label, nullptr);
        ASSERT_EQ(label->getGlyphs().size(), 3u);
        EXPECT_FLOAT_EQ(label->getGlyphs()[0].box.minX(), c.firstX);
        EXPECT_FLOAT_EQ(label->getGlyphs()[2].box.minX(), c.secondX);
        // A set width becomes the width of the content, even where the lines are shorter.
        EXPECT_FLOAT_EQ(label->getContentSize().width, c.width > 0 ? c.width : 12);
    }
}

TEST_F(LabelTest, ABitmapWidthWrapsBetweenWordsAndDropsTheSpace) {
    LabelBMFont* label = LabelBMFont::create("AB AB", kSmallFont);
    ASSERT_NE(label, nullptr);
    // Both words and the space between them: 12 + 4 + 12 = 28.
    EXPECT_EQ(label->getContentSize(), Size(28, 10));
    // Each AB takes 12 and fits in 14, but the first word, the space and another letter do not, so
    // the text breaks at the space. Changing the width lays out the existing label anew.
    label->setWidth(14);
    EXPECT_EQ(label->getContentSize(), Size(14, 20));
    // Four letters remain, as the space has no glyph in the list.
    ASSERT_EQ(label->getGlyphs().size(), 4u);
    EXPECT_FLOAT_EQ(label->getGlyphs()[2].box.minX(), 1) << "the second line starts with A, not the space";
    label->setAlignment(TextHAlignment::Right);
    // The line is 12 wide, so A lands at 14 - 12 + 1 = 3. Counting the space would make it 16 and
    // push the letter out to -1.
    EXPECT_FLOAT_EQ(label->getGlyphs()[2].box.minX(), 3) << "a dropped space does not count in the line's width";
}

TEST_F(LabelTest, ACharacterTheFontLacksIsSkippedAndLoggedOnce) {
    LabelBMFont* label = LabelBMFont::create("AZA", kSmallFont);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getGlyphs().size(), 2u);
    // Z adds no advance: the two A make 7 + 7 = 14, as if it were not there.
    EXPECT_FLOAT_EQ(label->getContentSize().width, 14);
    label->setString("Z\xE4\xBD\xA0Z");  // Z, 你, Z
    // A second label with the same font meets the same missing character. The count of one below
    // therefore holds for the font, not for each label.
    LabelBMFont* other = LabelBMFont::create("ZZ", kSmallFont);
    ASSERT_NE(other, nullptr);
    // A text made only of missing characters still yields a label, just one without glyphs.
    EXPECT_TRUE(other->getGlyphs().empty());
    EXPECT_EQ(errorsMentioning("U+005A"), 1);
    EXPECT_EQ(errorsMentioning("U+4F60"), 1);
}

TEST_F(LabelTest, BitmapGlyphsDrawTheirOwnPartOfThePageTheRightWayUp) {
    LabelBMFont* label = LabelBMFont::create("AB", kSmallFont);
    ASSERT_NE(label, nullptr);
    // The page is sampled without smoothing, so the doubled glyphs have hard edges and the pixels
    // checked below are not blended with their neighbours.
    BMFontConfiguration::cached(kSmallFont)->getPageTexture(0)->setAliased(true);
    // With the anchor at the lower left corner the position is where the label's box starts, which
    // makes the pixel positions below easy to derive.
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(10, 10);
    label->setScale(2);
    render(label);
    // A covers x 12..22, y 10..26: red above 18, blue below; B covers x 22..32.
    EXPECT_TRUE(near(at(17, 24), kRed));
    EXPECT_TRUE(near(at(17, 12), kBlue));
    EXPECT_TRUE(near(at(27, 18), kGreen));
    EXPECT_TRUE(near(at(11, 18), kBlack)) << "the xoffset leaves the first point empty";
    EXPECT_TRUE(near(at(17, 28), kBlack)) << "the yoffset leaves the line's top empty";
}

TEST_F(LabelTest, TheShippedBitmapFontLaysOutDigitsByItsAdvances) {
    LabelBMFont* label = LabelBMFont::create("12", "UI/labelBmfontWHITE.fnt");
    ASSERT_NE(label, nullptr);
    BMFontConfiguration* font = BMFontConfiguration::cached("UI/labelBmfontWHITE.fnt");
    ASSERT_NE(font, nullptr);
    // The expected width comes from the font's own numbers, so the test keeps holding if the
    // shipped font is exchanged for one with other advances.
    const float width = float(font->glyph('1')->xAdvance + font->kerning('1', '2') + font->glyph('2')->xAdvance);
    EXPECT_EQ(label->getContentSize(), Size(width, float(font->getLineHeight())));
    EXPECT_TRUE(errors_.empty());
}

TEST_F(LabelTest, ABitmapLabelWithoutItsFontIsNotMade) {
    EXPECT_EQ(LabelBMFont::create("AB", kFixtures + "absent.fnt"), nullptr);
    EXPECT_EQ(errorsMentioning("absent.fnt"), 1);
    LabelBMFont* label = LabelBMFont::create("AB", kSmallFont);
    ASSERT_NE(label, nullptr);
    // A failed change of font must leave everything as it was, the layout included, as the name
    // and the size checked next show.
    EXPECT_FALSE(label->setFntFile(kFixtures + "absent.fnt"));
    EXPECT_EQ(label->getFntFile(), kSmallFont) << "the label keeps the font it had";
    EXPECT_EQ(label->getContentSize(), Size(12, 10));
}

// --- character atlas --------------------------------------------------------------

TEST_F(LabelTest, AnAtlasLabelIsOneCellPerCharacter) {
    // The cells are 33 x 47 and start at '/', the character just before '0', so the digits follow
    // it in the picture. The '/' in the text is therefore a character with a cell of its own.
    LabelAtlas* label = LabelAtlas::create("12/3", "UI/labelatlas1.png", 33, 47, '/');
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), Size(4 * 33, 47));
    label->setString("100");
    EXPECT_EQ(label->getContentSize(), Size(3 * 33, 47));
    EXPECT_TRUE(errors_.empty());
}

TEST_F(LabelTest, AtlasCellsCountFromTheStartCharacterAndAStrangerLeavesItsCellEmpty) {
    // atlas.png: 'a' red, 'b' green, 'c' blue, 4 x 4 each.
    LabelAtlas* label = LabelAtlas::create("c?ab", kFixtures + "atlas.png", 4, 4, 'a');
    ASSERT_NE(label, nullptr);
    // Without smoothing, each enlarged cell keeps one pure colour up to its edge.
    label->getTexture()->setAliased(true);
    // The '?' is character 63 and comes before 'a', which is 97, so it has no cell in the picture.
    // The width still counts four cells of 4 points.
    EXPECT_EQ(label->getContentSize(), Size(16, 4)) << "the empty cell still takes its place";
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(0, 8);
    label->setScale(2);
    render(label);
    // Doubled cells are 8 points wide and cover y 8 to 16. The points checked are their middles: x
    // 4, 12, 20 and 28; x 36 lies past the end of the text.
    EXPECT_TRUE(near(at(4, 12), kBlue));
    EXPECT_TRUE(near(at(12, 12), kBlack));
    EXPECT_TRUE(near(at(20, 12), kRed));
    EXPECT_TRUE(near(at(28, 12), kGreen));
    EXPECT_TRUE(near(at(36, 12), kBlack));
    // Two more of the same stranger are set, yet the count below stays at one, the line from the
    // first text.
    label->setString("??ab");
    EXPECT_EQ(errorsMentioning("character 63"), 1) << "each stranger is logged once";
}

TEST_F(LabelTest, AnAtlasLabelNeedsItsPictureAndWholeCells) {
    EXPECT_EQ(LabelAtlas::create("1", kFixtures + "absent.png", 4, 4, 'a'), nullptr);
    EXPECT_EQ(LabelAtlas::create("1", kFixtures + "atlas.png", 0, 4, 'a'), nullptr);
    // The picture has three cells of 4 pixels, 12 in all, so not even one cell of 13 fits.
    EXPECT_EQ(LabelAtlas::create("1", kFixtures + "atlas.png", 13, 4, 'a'), nullptr) << "wider than the picture";
    // Each of the three refusals leaves exactly one line in the log.
    EXPECT_EQ(errors_.size(), 3u);
}

// --- system font ----------------------------------------------------------------

TEST_F(LabelTest, SystemTextLandsWhereTheBoxAlignsIt) {
    // The same text without a box gives the ink's place inside the text's own picture.
    LabelTTF* loose = LabelTTF::create("ab", "Arial", 16);
    ASSERT_NE(loose, nullptr);
    ASSERT_NE(loose->getTexture(), nullptr);
    const Size text = loose->getContentSize();
    const Ink own = inkOfTexture(loose->getTexture());
    ASSERT_GT(own.count, 0);

    // The share of the free space that goes before the text: none, half or all of it. The index
    // order matches the two alignment lists below.
    const float share[] = {0, 0.5f, 1};
    const TextHAlignment hs[] = {TextHAlignment::Left, TextHAlignment::Center, TextHAlignment::Right};
    const TextVAlignment vs[] = {TextVAlignment::Top, TextVAlignment::Center, TextVAlignment::Bottom};
    for (int h = 0; h < 3; ++h) {
        for (int v = 0; v < 3; ++v) {
            SCOPED_TRACE(testing::Message() << "h " << h << " v " << v);
            LabelTTF* label = LabelTTF::create("ab", "Arial", 16, Size(60, 60), hs[h], vs[v]);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->getContentSize(), Size(60, 60));
            label->setAnchorPoint(Vec2(0, 0));
            label->setPosition(2, 2);
            render(label);
            const Ink ink = inkOfPicture();
            ASSERT_GT(ink.count, 0);
            // The label starts at 2. For centred text, half of the free width 60 - text.width
            // comes before the text's picture, and the ink begins own.minX further in.
            const float left = 2 + (60 - text.width) * share[h] + own.minX;
            // The box reaches from 2 to 62 and y grows upwards in the picture but downwards in the
            // texture, so the distances from the top are subtracted from 62.
            const float top = 62 - (60 - text.height) * share[v] - own.minY;
            // The allowance covers rounding to whole pixels and the different measures of ink,
            // brightness in the picture and alpha in the texture.
            EXPECT_NEAR(ink.minX, left, 1.5f);
            EXPECT_NEAR(ink.maxY, top, 1.5f);
        }
    }
}

TEST_F(LabelTest, TextLargerThanItsBoxIsCutToTheBoxAtEachEdge) {
    // Centred in a box smaller than its text, the text hangs over the edges: a line taller
    // than the box (top and bottom), and one glyph, which no wrapping can break, wider too.
    const struct {
        const char* text;
        float fontSize;
        bool narrower;
    } cases[] = {{"Wide words", 24, false}, {"W", 60, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The same text without a box gives the complete picture against which the cut one is
        // compared pixel by pixel.
        LabelTTF* loose = LabelTTF::create(c.text, "Arial", c.fontSize);
        ASSERT_NE(loose, nullptr);
        ASSERT_NE(loose->getTexture(), nullptr);
        const SDL_Surface* whole = loose->getTexture()->surface();
        // (The wrap measures by advances, so the wider box leaves room for them.)
        const int boxW = c.narrower ? whole->w / 2 : whole->w + 20, boxH = whole->h / 2;
        LabelTTF* cut = LabelTTF::create(c.text, "Arial", c.fontSize, Size(float(boxW), float(boxH)),
                                         TextHAlignment::Center, TextVAlignment::Center);
        ASSERT_NE(cut, nullptr);
        // The text must not have been wrapped, otherwise it would no longer be the same picture
        // and the comparison below would mean nothing.
        ASSERT_EQ(cut->getLines().size(), 1u);
        ASSERT_NE(cut->getTexture(), nullptr);
        const SDL_Surface* part = cut->getTexture()->surface();
        // The sizes are asserted because the loops below walk the cut picture by the box's
        // dimensions.
        ASSERT_EQ(part->w, boxW);
        ASSERT_EQ(part->h, boxH);
        // The offset is negative where the text is larger than the box. With a text 40 high and a
        // box of 20, dy is -10, so row 0 of the box must show row 10 of the whole picture.
        const int dx = static_cast<int>(std::lround((boxW - whole->w) * 0.5f));
        const int dy = static_cast<int>(std::lround((boxH - whole->h) * 0.5f));
        // The text's own picture at (x, y), transparent outside it.
        const auto alphaOfWhole = [whole](int x, int y) {
            if (x < 0 || y < 0 || x >= whole->w || y >= whole->h) return 0;
            return int(static_cast<const uint8_t*>(whole->pixels)[y * whole->pitch + x * 4 + 3]);
        };
        int differing = 0, inked = 0;
        for (int y = 0; y < boxH; ++y) {
            const auto* row = static_cast<const uint8_t*>(part->pixels) + y * part->pitch;
            for (int x = 0; x < boxW; ++x) {
                differing += row[x * 4 + 3] != alphaOfWhole(x - dx, y - dy);
                // The colour must be white in transparent pixels too; only the alpha carries the
                // shape of the letters.
                differing += row[x * 4] != 255 || row[x * 4 + 1] != 255 || row[x * 4 + 2] != 255;
                // Counted so that two empty pictures, which would also agree, cannot pass.
                inked += row[x * 4 + 3] > 0;
            }
        }
        EXPECT_EQ(differing, 0) << "the box shows the middle of the text's own picture, white";
        EXPECT_GT(inked, 0);
    }
}

TEST_F(LabelTest, SystemTextIsTintedByTheLabelColour) {
    LabelTTF* label = LabelTTF::create("W", "Arial", 40);
    ASSERT_NE(label, nullptr);
    label->setColor(Color3B(255, 0, 0));
    label->setPosition(32, 32);
    render(label);
    Rgba strongest{0, 0, 0, 0};
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const Rgba p = at(x + 0.5f, y + 0.5f);
            // The glyph's exact place and shape are left open. The search for the reddest pixel
            // finds one that is fully covered, where the tint shows undiluted.
            if (p.r > strongest.r) strongest = p;
        }
    EXPECT_TRUE(near(strongest, kRed, 8));
}

TEST_F(LabelTest, ChineseTextRendersItsOwnGlyphs) {
    LabelTTF* ni = LabelTTF::create("\xE4\xBD\xA0", "Arial", 24);  // 你
    LabelTTF* hao = LabelTTF::create("\xE5\xA5\xBD", "Arial", 24);  // 好
    ASSERT_NE(ni, nullptr);
    ASSERT_NE(hao, nullptr);
    ASSERT_NE(ni->getTexture(), nullptr);
    ASSERT_NE(hao->getTexture(), nullptr);
    const Ink a = inkOfTexture(ni->getTexture()), b = inkOfTexture(hao->getTexture());
    // A minimum of ink rules out an empty picture, but a placeholder box would pass here; the
    // comparison of the two characters below deals with that.
    EXPECT_GT(a.count, 40);
    EXPECT_GT(b.count, 40);
    EXPECT_GT(a.maxX - a.minX, 12) << "a full-width character";
    // A font without these characters draws the same empty box for both.
    const SDL_Surface* sa = ni->getTexture()->surface();
    const SDL_Surface* sb = hao->getTexture()->surface();
    // Equal sizes are needed because the loop reads both surfaces at the same positions.
    ASSERT_EQ(sa->w, sb->w);
    ASSERT_EQ(sa->h, sb->h);
    // Counts the pixels whose alpha differs by more than 100, so slight differences at the edges
    // do not pass for different characters.
    int differing = 0;
    for (int y = 0; y < sa->h; ++y)
        for (int x = 0; x < sa->w; ++x)
            differing += std::abs(static_cast<const uint8_t*>(sa->pixels)[y * sa->pitch + x * 4 + 3] -
                                  static_cast<const uint8_t*>(sb->pixels)[y * sb->pitch + x * 4 + 3]) > 100;
    EXPECT_GT(differing, 20);
    EXPECT_TRUE(errors_.empty());
}

TEST_F(LabelTest, SystemTextBreaksAtNewlinesAndWrapsInTheBoxWidth) {
    // The font is taken from the cache at the size the labels use, so the expected heights come
    // from the same measurements.
    TTF_Font* font = LabelFontCache::getInstance()->font(LabelTTF::kDefaultFontFile, 20);
    ASSERT_NE(font, nullptr);
    const float height = float(TTF_FontHeight(font)), skip = float(TTF_FontLineSkip(font));
    struct Case {
        const char* what;
        const char* text;
        float width;  // of the box; 0 for none
        int lines;
    };
    const Case cases[] = {
        {"one line", "aaaa bbbb", 0, 1},
        {"newline", "aaaa\nbbbb", 0, 2},
        {"empty line kept", "a\n\nb", 0, 3},
        {"words wrap", "aaaa bbbb cccc", 60, 3},
        {"wrap and newline", "aaaa\nbbbb cccc", 60, 3},
        {"Chinese wraps between characters", "\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xBD\xA0\xE5\xA5\xBD", 50, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A box height of 0 lets the text set the height, while the width still makes it wrap.
        // With both at 0 only the newlines break it.
        LabelTTF* label = LabelTTF::create(c.text, "Arial", 20, Size(c.width, 0));
        ASSERT_NE(label, nullptr);
        // The first line takes the font's height and each further one a line skip: three lines
        // make height + 2 * skip.
        EXPECT_FLOAT_EQ(label->getContentSize().height, height + skip * float(c.lines - 1));
        if (c.width > 0) {
            EXPECT_FLOAT_EQ(label->getContentSize().width, c.width);
            ASSERT_NE(label->getTexture(), nullptr);
            // The wrapped lines must also stay within the box when drawn, not only by their count.
            EXPECT_LE(inkOfTexture(label->getTexture()).maxX, c.width);
        }
    }

    // A word wider than the box is cut between its letters.
    int advance = 0;
    ASSERT_EQ(TTF_GlyphMetrics32(font, 'a', nullptr, nullptr, nullptr, nullptr, &advance), 0);
    ASSERT_GT(advance, 0);
    // The second value is a division rounded up. If a letter advanced by 11, 60 / 11 would give 5
    // per line, and 20 letters would need (20 + 4) / 5 = 4 lines.
    const int perLine = 60 / advance, lines = (20 + perLine - 1) / perLine;
    LabelTTF* label = LabelTTF::create(std::string(20, 'a'), "Arial", 20, Size(60, 0));
    ASSERT_NE(label, nullptr);
    EXPECT_FLOAT_EQ(label->getContentSize().height, height + skip * float(lines - 1));
}

// A text's box is laid out when it is set, its pixels rendered when first drawn: a label
// nobody draws renders nothing, and the picture drawn is the one its box was laid out for.
TEST_F(LabelTest, TextIsRenderedWhenFirstDrawnIntoTheBoxLaidOutForIt) {
    const struct {
        const char* text;
        Size box;
    } cases[] = {
        {"Wo", Size()},
        {"Score 17000 points\nin 25 moves", Size()},
        {"\xE4\xBD\xA0\xE5\xA5\xBD, world", Size()},
        {"Collect 16 gourds!", Size(120, 0)},
        {"12", Size(60, 60)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        LabelTTF* label = LabelTTF::create("", "Arial", 22, c.box);
        ASSERT_NE(label, nullptr);
        // The label is made empty and given its text afterwards, so the layout is the work of
        // setString.
        label->setString(c.text);
        const Size laidOut = label->getContentSize();
        // Asked as a Sprite, the label reports the texture it holds at present. LabelTTF's own
        // getTexture would not do here: other tests get a picture from it straight after create,
        // without a draw.
        const Sprite* asSprite = label;
        EXPECT_EQ(asSprite->getTexture(), nullptr) << "nothing rendered before a draw";
        // Fonts closed in between (as tests do) are opened again for the picture.
        LabelFontCache::getInstance()->removeAll();

        label->setAnchorPoint(Vec2(0, 0));
        label->setPosition(0, 0);
        render(label);
        EXPECT_GT(inkOfPicture().count, 0);
        ASSERT_NE(asSprite->getTexture(), nullptr) << "the draw made the picture";
        const SDL_Surface* picture = asSprite->getTexture()->surface();
        EXPECT_EQ(label->getContentSize(), laidOut);
        // The picture has exactly the size laid out earlier, so it is shown without stretching.
        EXPECT_EQ(Size(float(picture->w), float(picture->h)), laidOut);
        EXPECT_EQ(label->getTextureRect(), Rect(0, 0, laidOut.width, laidOut.height));
        // Only without a box does the width follow from the text; with one, the box sets it.
        if (c.box.width == 0) {
            // The width was measured, not rendered: it must be what rendering the lines gives.
            TTF_Font* font = LabelFontCache::getInstance()->font(LabelTTF::kDefaultFontFile, 22);
            ASSERT_NE(font, nullptr);
            int widest = 0;
            // Each line is rendered on its own and the widest must equal the laid-out width. A
            // line that came out wider than measured would be cut off in the picture.
            for (const std::string& line : label->getLines()) {
                SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
                ASSERT_NE(rendered, nullptr) << line;
                widest = std::max(widest, rendered->w);
                SDL_FreeSurface(rendered);
            }
            EXPECT_EQ(float(widest), laidOut.width);
        }
    }
}

TEST_F(LabelTest, TheTextPictureIsMadeAgainOnlyWhenWhatItShowsChanges) {
    LabelTTF* label = LabelTTF::create("score", "Arial", 20, Size(100, 40), TextHAlignment::Center);
    ASSERT_NE(label, nullptr);
    struct Case {
        const char* what;
        std::function<void(LabelTTF*)> change;
        bool remade;
    };
    // All cases change the same label, one after the other. Those that repeat a value refer to the
    // label as it was created, so they have to come before the cases that really change it.
    const Case cases[] = {
        {"same text", [](LabelTTF* l) { l->setString("score"); }, false},
        {"colour", [](LabelTTF* l) { l->setColor(Color3B(9, 9, 9)); }, false},
        {"position and scale", [](LabelTTF* l) { l->setPosition(5, 5); l->setScale(2); }, false},
        {"opacity", [](LabelTTF* l) { l->setOpacity(100); }, false},
        {"same size", [](LabelTTF* l) { l->setFontSize(20); }, false},
        {"same box", [](LabelTTF* l) { l->setDimensions(Size(100, 40)); }, false},
        {"same alignment", [](LabelTTF* l) { l->setHorizontalAlignment(TextHAlignment::Center); }, false},
        {"another family, same font", [](LabelTTF* l) { l->setFontName("Helvetica"); }, false},
        {"text", [](LabelTTF* l) { l->setString("1200"); }, true},
        {"size", [](LabelTTF* l) { l->setFontSize(24); }, true},
        {"box", [](LabelTTF* l) { l->setDimensions(Size(120, 40)); }, true},
        {"horizontal alignment", [](LabelTTF* l) { l->setHorizontalAlignment(TextHAlignment::Right); }, true},
        {"vertical alignment", [](LabelTTF* l) { l->setVerticalAlignment(TextVAlignment::Bottom); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const unsigned before = label->getRenderCount();
        const Texture* texture = label->getTexture();
        c.change(label);
        // A change to what is shown raises the count by exactly one, while tint, opacity and
        // transform are applied when drawing and need no new picture.
        EXPECT_EQ(label->getRenderCount(), before + (c.remade ? 1u : 0u));
        if (!c.remade) {
            // The very same texture must stay in place, not merely an equal one.
            EXPECT_EQ(label->getTexture(), texture);
        }
    }
}

// A text shown before comes from the kept picture: the same pixels, lines and box, in a
// texture of the label's own, which a later change of the first label leaves alone. The
// pixels are shared, so they must outlive every holder but the last.
TEST_F(LabelTest, ATextShownAgainHasTheSamePictureInATextureOfItsOwn) {
    const std::string text = "Score 2700 points in 20 moves";
    LabelTTF* first = LabelTTF::create(text, "Arial", 32, Size(260, 130), TextHAlignment::Center,
                                       TextVAlignment::Center);
    LabelTTF* again = LabelTTF::create(text, "Arial", 32, Size(260, 130), TextHAlignment::Center,
                                       TextVAlignment::Center);
    // Differs from the first two only in its horizontal alignment, to show that a kept picture is
    // not handed to a label that needs another.
    LabelTTF* other = LabelTTF::create(text, "Arial", 32, Size(260, 130), TextHAlignment::Left, TextVAlignment::Center);
    ASSERT_TRUE(first && again && other);
    ASSERT_TRUE(first->getTexture() && again->getTexture() && other->getTexture());
    EXPECT_NE(again->getTexture(), first->getTexture());
    EXPECT_EQ(again->getLines(), first->getLines());
    // The text must really wrap, so that the comparison of the lines above covers more than a
    // single one.
    EXPECT_GT(again->getLines().size(), 1u);
    EXPECT_EQ(again->getTextHeight(), first->getTextHeight());
    EXPECT_EQ(again->getContentSize(), first->getContentSize());
    // Copies the visible bytes row by row and leaves out any padding, so two pictures compare
    // equal by their pixels alone. The copy stays valid after the label is gone.
    const auto pixels = [](const LabelTTF* label) {
        const SDL_Surface* s = label->getTexture()->surface();
        std::string bytes;
        for (int y = 0; y < s->h; ++y)
            bytes.append(static_cast<const char*>(s->pixels) + y * s->pitch, static_cast<std::size_t>(s->w) * 4);
        return bytes;
    };
    const std::string shown = pixels(first);
    EXPECT_EQ(pixels(again), shown);
    EXPECT_NE(pixels(other), shown);  // the alignment is part of the picture
    // The change gives the first label a new picture; the one it shared with the second must stay
    // untouched.
    first->setString("1200");
    EXPECT_EQ(pixels(again), shown);
    EXPECT_EQ(again->getString(), text);

    // The first label, its textures and the other go; the kept picture and `again` stay whole.
    again->retain();
    // Releases the labels that only the pool was holding. After this line first and other must not
    // be used any more; again survives through its own retain.
    AutoreleasePool::current().drain();
    EXPECT_EQ(pixels(again), shown);
    LabelTTF* later = LabelTTF::create(text, "Arial", 32, Size(260, 130), TextHAlignment::Center,
                                       TextVAlignment::Center);
    ASSERT_TRUE(later && later->getTexture());
    EXPECT_EQ(pixels(later), shown);
    // The new label is retained before the older one is released, so the drain below leaves it as
    // the only label of the three with this picture and puts the shared pixels to the test.
    later->retain();
    again->release();
    AutoreleasePool::current().drain();
    EXPECT_EQ(pixels(later), shown);
    later->release();
}

TEST_F(LabelTest, FontNamesResolveToAFileAndEachFileAndSizeIsOpenedOnce) {
    LabelFontCache* fonts = LabelFontCache::getInstance();
    // Starting from an empty cache makes the numbers of open fonts below absolute.
    fonts->removeAll();
    struct Case {
        std::string name;
        int size;
        std::size_t fontsOpen;
    };
    // The counts add up over the cases: the first five names all end at one file in one size and
    // share one open font, and only the size 32 opens a second.
    const Case cases[] = {
        {"Arial", 20, 1},
        {"Arial", 20, 1},
        {"Marker Felt", 20, 1},          // an unknown family shares the bundled font
        {"fonts/absent.ttf", 20, 1},     // so does a font file that is not there
        {LabelTTF::kDefaultFontFile, 20, 1},
        {"Arial", 32, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LabelTTF* label = LabelTTF::create("x", c.name, float(c.size));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getFontFile(), LabelTTF::kDefaultFontFile);
        EXPECT_EQ(fonts->size(), c.fontsOpen);
    }
    // Falling back from an unknown family or an absent file is silent, unlike a file that exists
    // but is no font.
    EXPECT_TRUE(errors_.empty());
}

TEST_F(LabelTest, AFontFileThatIsNotAFontFallsBackToTheBundledOneAndIsLoggedOnce) {
    const std::string broken = kFixtures + "notafont.ttf";
    LabelTTF* first = LabelTTF::create("ok", broken, 20);
    // The second label asks for another size, so a font already opened for the first cannot serve
    // it; the broken file must still be logged only once.
    LabelTTF* second = LabelTTF::create("ok", broken, 24);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->getFontFile(), LabelTTF::kDefaultFontFile);
    ASSERT_NE(first->getTexture(), nullptr);
    EXPECT_GT(inkOfTexture(first->getTexture()).count, 0);
    EXPECT_EQ(errorsMentioning("notafont.ttf"), 1);
}

TEST_F(LabelTest, EmptySystemTextDrawsNothingAndKeepsItsBox) {
    LabelTTF* loose = LabelTTF::create("", "Arial", 20);
    ASSERT_NE(loose, nullptr);
    // Without a box an empty text has no width; with one, the label keeps the box it was given, as
    // checked below.
    EXPECT_FLOAT_EQ(loose->getContentSize().width, 0);
    LabelTTF* boxed = LabelTTF::create("", "Arial", 20, Size(40, 30));
    ASSERT_NE(boxed, nullptr);
    EXPECT_EQ(boxed->getContentSize(), Size(40, 30));
    boxed->setPosition(32, 32);
    render(boxed);
    EXPECT_EQ(inkOfPicture().count, 0);
    // A label that began empty must be able to get a picture later, with the box still fixing its
    // size.
    boxed->setString("x");
    EXPECT_EQ(boxed->getContentSize(), Size(40, 30));
    ASSERT_NE(boxed->getTexture(), nullptr);
}

}  // namespace

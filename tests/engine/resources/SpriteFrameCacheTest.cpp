/*
 * Loads sprite sheets from the test fixtures and compares the resulting frames with tables of
 * expected geometry, then feeds text straight to the plist reader. Loading a sheet also puts its
 * picture into the texture cache, so the tests look up frames by name and textures by key
 * afterwards. Some tests check the total number of frames or errors and so need the empty caches
 * and error list each one starts with. The reader tests use neither cache nor log and do without
 * the fixture.
 */
#include "engine/resources/SpriteFrameCache.h"

#include "engine/render/Texture.h"
#include "engine/resources/PlistReader.h"
#include "engine/resources/ResourceTest.h"
#include "engine/resources/SpriteFrame.h"

using namespace tp;

namespace {

using SpriteFrameCacheTest = ResourceTest;

// tall.png is stored rotated, yet its rectangle is 2 by 3 like its original size, so the rectangle
// carries the upright size and only the flag tells of the turn. trimmed.png keeps 2 by 2 of an
// original 4 by 4.
TEST_F(SpriteFrameCacheTest, ASheetGivesEachFrameItsRectangleRotationOffsetAndSize) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("render/sheet.plist"));
    struct Case {
        const char* name;
        Rect rect;
        bool rotated;
        Vec2 offset;
        Size original;
    };
    const Case cases[] = {
        {"plain.png", Rect(0, 0, 2, 2), false, Vec2(0, 0), Size(2, 2)},
        {"tall.png", Rect(2, 0, 2, 3), true, Vec2(0, 0), Size(2, 3)},
        {"trimmed.png", Rect(6, 0, 2, 2), false, Vec2(1, -1), Size(4, 4)},
    };
    // getTextureForKey only looks in the cache and loads nothing, so a texture here proves that
    // loading the sheet brought its picture in.
    Texture* sheet = TextureCache::getInstance()->getTextureForKey("render/sheet.png");
    ASSERT_NE(sheet, nullptr) << "the picture is found beside the plist";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(c.name);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->getRect(), c.rect);
        EXPECT_EQ(frame->isRotated(), c.rotated);
        EXPECT_EQ(frame->getOffset(), c.offset);
        EXPECT_EQ(frame->getOriginalSize(), c.original);
        EXPECT_EQ(frame->getTexture(), sheet);
    }
    EXPECT_EQ(SpriteFrameCache::getInstance()->size(), 3u);
    EXPECT_TRUE(errors.empty());
}

TEST_F(SpriteFrameCacheTest, LoadingASheetAgainAddsNothingNew) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("render/sheet.plist"));
    SpriteFrame* before = SpriteFrameCache::getInstance()->getSpriteFrameByName("plain.png");
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("render/sheet.plist"));
    // The same address is wanted, not just equal contents: a frame already handed out stays the
    // one the cache gives.
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("plain.png"), before);
    EXPECT_EQ(SpriteFrameCache::getInstance()->size(), 3u);
}

TEST_F(SpriteFrameCacheTest, AMissingFrameNameLogsAnErrorNamingIt) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("render/sheet.plist"));
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("nowhere.png"), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errorsMention("nowhere.png"));
    EXPECT_FALSE(SpriteFrameCache::getInstance()->hasSpriteFrame("nowhere.png"));
}

TEST_F(SpriteFrameCacheTest, ABadSheetLogsWhyAndLoadsNoFrameAtAll) {
    struct Case {
        const char* plist;
        const char* reason;  // a piece of the logged line
    };
    const Case cases[] = {
        {"render/absent.plist", "no such file"},
        {"render/broken.plist", "XML"},
        {"render/badrect.plist", "bad.png"},                // one bad entry spoils the sheet
        {"render/nopicture.plist", "render/absent.png"},    // the picture is missing
        {"render/notapicture.plist", "notapicture.png"},    // the picture is not one
        {"render/escape.plist", "leaves the resource folder"},
        {"render/absolute.plist", "/etc/passwd.png"},
        {"render/sheet.png", "XML"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plist);
        errors.clear();
        EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(c.plist));
        EXPECT_TRUE(errorsMention(c.reason)) << (errors.empty() ? "no error" : errors.back());
        // The caches are not cleared between cases, so a frame left behind by one sheet would fail
        // this check for that sheet and for the later ones.
        EXPECT_EQ(SpriteFrameCache::getInstance()->size(), 0u);
        EXPECT_FALSE(SpriteFrameCache::getInstance()->hasSpriteFrame("other.png"));
    }
}

TEST_F(SpriteFrameCacheTest, ABrokenTrimOrVisibleRectIsLoggedAndTheFrameDrawnUntrimmedOrWhole) {
    // A bad frame rectangle rejects a whole sheet, but a bad trim or visible rect does not. The
    // frame falls back to a zero offset, its own 2 by 2 as original size and all of itself as
    // visible part.
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("render/trims.plist"));
    struct Case {
        const char* name;
        Vec2 offset;
        Size original;
        Rect visible;
        bool logged;
    };
    const Case cases[] = {
        {"fine.png", Vec2(1, -1), Size(4, 4), Rect(0, 1, 2, 1), false},
        {"badoffset.png", Vec2(), Size(2, 2), Rect(0, 0, 2, 2), true},   // unreadable: untrimmed
        {"badsize.png", Vec2(), Size(2, 2), Rect(0, 0, 2, 2), true},     // unreadable: untrimmed
        {"outside.png", Vec2(), Size(2, 2), Rect(0, 0, 2, 2), true},     // offset past the picture's edge
        {"badvisible.png", Vec2(), Size(2, 2), Rect(0, 0, 2, 2), true},  // larger than the frame: whole
        {"unreadable.png", Vec2(), Size(2, 2), Rect(0, 0, 2, 2), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(c.name);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->getOffset(), c.offset);
        EXPECT_EQ(frame->getOriginalSize(), c.original);
        EXPECT_EQ(frame->getVisibleRect(), c.visible);
        // The load above logged these lines, so errors must not be cleared inside this loop. The
        // quotes keep a name from matching as the tail of a longer one.
        EXPECT_EQ(errorsMention(std::string("\"") + c.name + "\""), c.logged);
    }
    // Five of the six rows expect a line, so this total rules out a second line for any of them.
    EXPECT_EQ(errors.size(), 5u);
    // A frame standing for a file beside its sheet hands its visible part to that file's texture.
    Texture* packed = TextureCache::getInstance()->getTextureForKey("render/packed.png");
    ASSERT_NE(packed, nullptr);
    EXPECT_TRUE(packed->isRegion());
    EXPECT_EQ(packed->getContentSize(), Size(4, 4));
    EXPECT_EQ(packed->getVisibleRect(), Rect(1, 1, 2, 3));
}

TEST(PlistReaderTest, GeometryStringsReadOnlyWhenWhole) {
    struct Case {
        const char* text;
        bool ok;
        Rect rect;
    };
    // The whole string has to be used up. Spaces and exponents are accepted, so 4e1 reads as 40,
    // but a trailing x or a third pair fails, and so does nan, although the standard number
    // parsers take it.
    const Case cases[] = {
        {"{{404,2},{70,76}}", true, Rect(404, 2, 70, 76)},
        {" {{ -1.5 , 2 } , { 3 , 4e1 }} ", true, Rect(-1.5f, 2, 3, 40)},
        {"{{0,0},{2}}", false, {}},
        {"{0,0,2,2}", false, {}},
        {"{{0,0},{2,2}}x", false, {}},
        {"{{a,0},{2,2}}", false, {}},
        {"{{nan,0},{2,2}}", false, {}},
        {"{{0,0},{2,2},{3,3}}", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Rect rect;
        EXPECT_EQ(PlistReader::parseRect(c.text, rect), c.ok);
        // After a failed parse the rectangle is not compared, so nothing is promised about its
        // contents.
        if (c.ok) {
            EXPECT_EQ(rect, c.rect);
        }
    }
    Vec2 point;
    EXPECT_TRUE(PlistReader::parsePoint("{3,-4}", point));
    EXPECT_EQ(point, Vec2(3, -4));
    EXPECT_FALSE(PlistReader::parsePoint("{{3,-4}}", point));
}

TEST(PlistReaderTest, ValuesOfEveryKindAreRead) {
    const std::string xml =
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
        "<key>s</key><string>text</string><key>i</key><integer>7</integer>"
        "<key>yes</key><true/><key>list</key><array><real>1.5</real><false/></array>"
        "<key>empty</key><string/></dict></plist>";
    PlistValue root;
    std::string error;
    ASSERT_TRUE(PlistReader::parse(xml, root, error)) << error;
    ASSERT_TRUE(root.isDict());
    EXPECT_EQ(root.find("s")->text, "text");
    EXPECT_EQ(root.find("i")->type, PlistValue::Type::Integer);
    EXPECT_TRUE(root.find("yes")->boolean);
    ASSERT_EQ(root.find("list")->array.size(), 2u);
    EXPECT_FALSE(root.find("list")->array[1].boolean);
    // An empty string element is a value with empty text, while an absent key gives a null
    // pointer, so the two can be told apart.
    EXPECT_EQ(root.find("empty")->text, "");
    EXPECT_EQ(root.find("nothing"), nullptr);

    // In turn: no plist element around the value, a plist with no value, a value where a key
    // belongs, a key with no value, and an unknown element.
    for (const char* bad : {"<dict/>", "<plist/>", "<plist><dict><string>a</string></dict></plist>",
                            "<plist><dict><key>k</key></dict></plist>", "<plist><blob/></plist>"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(PlistReader::parse(bad, root, error));
        EXPECT_FALSE(error.empty());
    }
    // The 200 arrays are closed again properly, which leaves the depth of nesting as the reason to
    // refuse them.
    std::string deep = "<plist>";
    for (int i = 0; i < 200; ++i) deep += "<array>";
    for (int i = 0; i < 200; ++i) deep += "</array>";
    EXPECT_FALSE(PlistReader::parse(deep + "</plist>", root, error));
}

}  // namespace

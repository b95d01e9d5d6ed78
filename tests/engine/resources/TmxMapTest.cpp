// TmxMap: what is read from a map (size, properties, object groups and their
// objects) and what happens with files that are missing or broken.
#include "engine/resources/TmxMap.h"

#include <gtest/gtest.h>

#include <tinyxml2.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "support/RunProgram.h"

namespace {

// Two groups share the name gridLayer, and the second is empty, so a lookup that took the last one
// would find no objects. Object 3 carries a gid, which makes it a tile object, and the note
// property holds its value as element text instead of a value attribute.
const char* kMap = R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" width="9" height="8" tilewidth="70" tileheight="76">
 <properties>
  <property name="moveLimit" type="int" value="20"/>
  <property name="title" value="Peach garden"/>
  <property name="note">two
lines</property>
 </properties>
 <objectgroup id="1" name="gridLayer">
  <object id="1" name="grid" type="cell" x="140" y="152.5" width="70" height="76"/>
  <object id="2" name="passThroughBegin" x="0" y="0" width="70" height="76">
   <properties>
    <property name="passThroughEndX" type="int" value="3"/>
    <property name="cloud" type="int" value="1"/>
   </properties>
  </object>
 </objectgroup>
 <objectgroup id="2" name="pointSetLayer">
  <object id="3" gid="5" name="createPoint" class="tile" x="70" y="76" width="70" height="76"/>
 </objectgroup>
 <objectgroup id="3" name="gridLayer"/>
</map>
)";

// Collects the lines logged at error level while a test runs, so that a test can check how many
// complaints there were and what they said. Lines of other levels are dropped.
class TmxMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        tp::setLogSink([this](tp::LogLevel level, const std::string& line) {
            if (level == tp::LogLevel::Error) errors.push_back(line);
        });
    }
    // The pool is drained first, while the sink still points at a living fixture, so a line logged
    // during the drain has somewhere to go. The sink holds this and must be gone before the
    // fixture is. The resource root lives in a shared instance, so it is put back for the next
    // test.
    void TearDown() override {
        tp::AutoreleasePool::current().drain();
        tp::setLogSink(nullptr);
        tp::FileUtils::getInstance()->setResourceRoot(tp::FileUtils::defaultResourceRoot());
    }
    std::vector<std::string> errors;
};

TEST_F(TmxMapTest, ReadsSizesPropertiesAndObjects) {
    tp::TmxMap* map = tp::TmxMap::createWithXml(kMap, "inline");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getWidth(), 9);
    EXPECT_EQ(map->getHeight(), 8);
    EXPECT_EQ(map->getTileWidth(), 70);
    EXPECT_EQ(map->getTileHeight(), 76);
    EXPECT_EQ(map->getIntProperty("moveLimit"), 20);
    EXPECT_EQ(map->getProperties().getString("title"), "Peach garden");
    // The line break inside the property element is part of the value and has to survive reading.
    EXPECT_EQ(map->getProperties().getString("note"), "two\nlines");

    // The list keeps both groups named gridLayer; only the lookup by name settles on one of them.
    ASSERT_EQ(map->getObjectGroups().size(), 3u);
    // The first group of a repeated name is the one found by name.
    const tp::TmxObjectGroup* grid = map->getObjectGroup("gridLayer");
    ASSERT_NE(grid, nullptr);
    // The size is asserted because the lines below index the objects; it also shows that the first
    // gridLayer was found, as the second has none.
    ASSERT_EQ(grid->objects.size(), 2u);
    const tp::TmxObject& cell = grid->objects[0];
    EXPECT_EQ(cell.name, "grid");
    EXPECT_EQ(cell.type, "cell");
    EXPECT_FLOAT_EQ(cell.x, 140);
    EXPECT_FLOAT_EQ(cell.y, 152.5f);
    EXPECT_FLOAT_EQ(cell.width, 70);
    EXPECT_FLOAT_EQ(cell.height, 76);
    const tp::TmxObject& pass = grid->objects[1];
    EXPECT_EQ(pass.properties.getInt("passThroughEndX"), 3);
    EXPECT_EQ(pass.properties.getInt("cloud"), 1);
    // A property that is absent can be told from one whose value is 0, which getInt alone could
    // not show.
    EXPECT_FALSE(pass.properties.has("passThroughEndY"));
    // Asking for a group the map lacks gives null and is no error, as the empty log on the next
    // line confirms.
    EXPECT_EQ(map->getObjectGroup("candyLayer"), nullptr);
    EXPECT_TRUE(errors.empty());
}

TEST_F(TmxMapTest, TileObjectsReadByTheirTopEdgeLikeRectangles) {
    tp::TmxMap* map = tp::TmxMap::createWithXml(kMap, "inline");
    ASSERT_NE(map, nullptr);
    // The object is written with y 76 and height 76. Taking the height off the stored bottom edge
    // gives 76 - 76 = 0, the top edge expected below.
    const tp::TmxObject& point = map->getObjectGroup("pointSetLayer")->objects.at(0);
    EXPECT_EQ(point.type, "tile");  // Tiled 1.9+ writes "class"
    // Tiled stores the bottom edge of a tile object; rows are then the same as for rectangles.
    EXPECT_FLOAT_EQ(point.y, 0);
}

// The fallback given to getInt counts only when the property is missing. Text that is present but
// holds no number reads 0, leading spaces and trailing words are ignored, and values beyond an int
// stop at its limits.
TEST_F(TmxMapTest, IntegerPropertiesFollowStringToIntRules) {
    struct Case {
        const char* text;
        int expected;
    };
    const Case cases[] = {
        {"42", 42}, {"  -12", -12}, {"7 peaches", 7}, {"peach", 0}, {"", 0}, {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
    };
    for (const Case& c : cases) {
        tp::TmxProperties properties;
        properties.set("n", c.text);
        // No case expects 5, so a fallback used by mistake for a present property would show up as
        // a failure.
        EXPECT_EQ(properties.getInt("n", 5), c.expected) << '"' << c.text << '"';
    }
    tp::TmxProperties none;
    EXPECT_EQ(none.getInt("n", 5), 5);
}

TEST_F(TmxMapTest, BrokenInputIsLoggedByNameAndYieldsNull) {
    struct Case {
        const char* label;
        const char* xml;
    };
    // Four ways to be no map: no text at all, bytes that are not XML, XML that stops before its
    // closing tags, and well-formed XML whose root is another element.
    const Case cases[] = {
        {"empty.tmx", ""},
        {"garbage.tmx", "\x89PNG not a map at all"},
        {"cut.tmx", "<map width=\"9\"><objectgroup name=\"gridLayer\">"},
        {"tileset.tmx", "<tileset name=\"x\"/>"},
    };
    for (const Case& c : cases) {
        // Each case starts with an empty log, so the single line expected below can only come from
        // this input.
        errors.clear();
        EXPECT_EQ(tp::TmxMap::createWithXml(c.xml, c.label), nullptr) << c.label;
        // This has to stop the test when it fails, because errors[0] is read on the next line.
        ASSERT_EQ(errors.size(), 1u) << c.label;
        EXPECT_NE(errors[0].find(c.label), std::string::npos) << errors[0];
    }
}

TEST_F(TmxMapTest, MissingFileIsLoggedByName) {
    EXPECT_EQ(tp::TmxMap::create("level/does-not-exist.tmx"), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("level/does-not-exist.tmx"), std::string::npos) << errors[0];
}

TEST_F(TmxMapTest, AChosenFileIsReadFromAnywhereButNotAsAnAssetName) {
    const std::string path = std::string(TUMBLEPLUM_TEST_FIXTURES) + "/board/holes.tmx";
    // The file exists, as reading it through createFromChosenFile below proves, so create refuses
    // the path itself and not a missing file.
    EXPECT_EQ(tp::TmxMap::create(path), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("not an asset name"), std::string::npos) << errors[0];
    // Being allowed to read from anywhere does not make a missing file an error of another kind:
    // the result is still null.
    EXPECT_EQ(tp::TmxMap::createFromChosenFile(path + ".missing"), nullptr);
    tp::TmxMap* map = tp::TmxMap::createFromChosenFile(path);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getIntProperty("randomSeed"), 7);
    const tp::TmxObjectGroup* points = map->getObjectGroup("pointSetLayer");
    ASSERT_NE(points, nullptr);
    int passThroughs = 0;
    // The comparison adds 1 for each object with that name and 0 for the others.
    for (const tp::TmxObject& object : points->objects) passThroughs += object.name == "passThroughBegin";
    EXPECT_EQ(passThroughs, 3);
}

}  // namespace

// A map size whose pixels would overflow an int (tiles times tile size) is kept to
// 10000 with one line naming the file and the attribute; a size that is no number reads 0.
TEST_F(TmxMapTest, MapSizesAreKeptWithinRange) {
    // The named field is the start of the complaint that must follow the file name, and the four
    // numbers are the sizes the map reports afterwards.
    struct Case {
        const char* attributes;
        const char* named;
        int width, height, tileWidth, tileHeight;
    } cases[] = {
        {R"(width="9" height="2000000" tilewidth="70" tileheight="2000")", "map height", 9, 10000, 70, 2000},
        {R"(width="-4" height="9" tilewidth="70" tileheight="76")", "map width", 0, 9, 70, 76},
        {R"(width="9" height="9" tilewidth="99999999999" tileheight="76")", "map tilewidth", 9, 9, 10000, 76},
        {R"(width="nine" height="9" tilewidth="70" tileheight="76")", "map width", 0, 9, 70, 76},
    };
    // In the first case 2000000 rows of 2000 pixels would make 4000000000, more than an int holds;
    // kept to 10000 rows the height is 20000000. With both factors at the limit the product is
    // 100000000, which still fits. A negative size reads 0, as -4 does here.
    for (const Case& c : cases) {
        errors.clear();
        tp::TmxMap* map = tp::TmxMap::createWithXml(std::string("<map ") + c.attributes + "/>", "level/odd.tmx");
        // A size out of range does not cost the map: it is corrected, logged and the map is still
        // made.
        ASSERT_NE(map, nullptr) << c.attributes;
        EXPECT_EQ(map->getWidth(), c.width) << c.attributes;
        EXPECT_EQ(map->getHeight(), c.height) << c.attributes;
        EXPECT_EQ(map->getTileWidth(), c.tileWidth) << c.attributes;
        EXPECT_EQ(map->getTileHeight(), c.tileHeight) << c.attributes;
        // Only the one odd attribute of each case is complained about; the sizes within range pass
        // silently.
        ASSERT_EQ(errors.size(), 1u) << c.attributes;
        EXPECT_NE(errors[0].find("level/odd.tmx: " + std::string(c.named)), std::string::npos) << errors[0];
    }
}

namespace {

// A level file read again, unchanged, gives a map of its own with the same values and
// the same complaints; one changed on disk (even to the same size) is read anew; one that
// turned bad is refused with its error, and the good file after it is read, not the bad.
TEST_F(TmxMapTest, AFileReadAgainIsAFreshMapOfTheFileAsItIsNow) {
    const std::string folder = makeTempFolder("tmxmap");
    tp::FileUtils::getInstance()->setResourceRoot(folder);
    const std::string file = folder + "/level.tmx";
    // The stream is a temporary, so it is flushed and closed when the statement ends. The text is
    // therefore on disk before the next create reads the file.
    auto write = [&](const std::string& text) { std::ofstream(file, std::ios::trunc) << text; };
    // The width 99999 is over the limit on purpose: each successful reading of this text must
    // leave one complaint, which makes the log comparable between readings.
    const char* kFirst = R"(<map width="99999" height="8"><properties><property name="moveLimit" value="20"/></properties>
 <objectgroup name="gridLayer"><object name="grid" x="70" y="152.5" width="70" height="76"/></objectgroup></map>)";
    write(kFirst);
    tp::TmxMap* first = tp::TmxMap::create("level.tmx");
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(errors.size(), 1u);
    const std::string complaint = errors[0];
    EXPECT_NE(complaint.find("level.tmx: map width"), std::string::npos) << complaint;

    errors.clear();
    tp::TmxMap* second = tp::TmxMap::create("level.tmx");
    ASSERT_NE(second, nullptr);
    // Comparing addresses is meaningful here because the first map is still alive; the pool is
    // drained only in TearDown, so its memory cannot have been given to the second.
    EXPECT_NE(second, first);
    EXPECT_EQ(errors, std::vector<std::string>{complaint});
    EXPECT_EQ(second->getWidth(), 10000);
    EXPECT_EQ(second->getHeight(), 8);
    EXPECT_EQ(second->getIntProperty("moveLimit"), 20);
    ASSERT_NE(second->getObjectGroup("gridLayer"), nullptr);
    ASSERT_EQ(second->getObjectGroup("gridLayer")->objects.size(), 1u);
    EXPECT_EQ(second->getObjectGroup("gridLayer")->objects[0].y, 152.5f);
    // The object lists must be separate too, so that a change to one map could not reach the
    // other.
    EXPECT_NE(&second->getObjectGroup("gridLayer")->objects, &first->getObjectGroup("gridLayer")->objects);

    // The same length, another time of change: read again.
    std::string same(kFirst);
    // The replaced piece is four characters with its quotes, and so is the new one, which leaves
    // the file size as it was.
    same.replace(same.find("\"20\""), 4, "\"35\"");
    write(same);
    const auto later = std::filesystem::last_write_time(file) + std::chrono::seconds(5);
    // The time is moved on by five seconds explicitly. Two writes in quick succession could
    // otherwise carry the same time on a file system with coarse timestamps, and nothing would
    // then mark the file as changed.
    std::filesystem::last_write_time(file, later);
    errors.clear();
    tp::TmxMap* changed = tp::TmxMap::create("level.tmx");
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->getIntProperty("moveLimit"), 35);
    // The width is still 99999 in the changed text, so its complaint comes again.
    EXPECT_EQ(errors.size(), 1u);

    errors.clear();
    write("<map width=\"3\"><objectgroup>");
    EXPECT_EQ(tp::TmxMap::create("level.tmx"), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("level.tmx is not XML"), std::string::npos) << errors[0];
    errors.clear();
    EXPECT_EQ(tp::TmxMap::create("level.tmx"), nullptr);  // still bad: not kept, so refused again
    EXPECT_EQ(errors.size(), 1u);
    write("<map width=\"3\" height=\"4\"/>");
    tp::TmxMap* mended = tp::TmxMap::create("level.tmx");
    ASSERT_NE(mended, nullptr);
    EXPECT_EQ(mended->getWidth(), 3);
    // No group of the earlier contents may linger in the map read from the mended file.
    EXPECT_TRUE(mended->getObjectGroups().empty());

    // Another root holds another file of that name.
    const std::string other = makeTempFolder("tmxmap-other");
    std::ofstream(other + "/level.tmx") << "<map width=\"6\"/>";
    tp::FileUtils::getInstance()->setResourceRoot(other);
    tp::TmxMap* elsewhere = tp::TmxMap::create("level.tmx");
    ASSERT_NE(elsewhere, nullptr);
    EXPECT_EQ(elsewhere->getWidth(), 6);
    std::filesystem::remove_all(folder);
    std::filesystem::remove_all(other);
}

// Object positions read as tinyxml2's own float reading reads them, odd text included.
TEST_F(TmxMapTest, ObjectNumbersReadAsTheXmlLibraryReadsThem) {
    // No expected values are written here. Each text is also parsed by tinyxml2 directly and the
    // two results are compared, for plain numbers, trailing letters, no number at all, values
    // beyond a float and hexadecimal.
    for (const char* text : {"152.5", " 3e1", "-0.25", "70px", "abc", "", "1e60", "0x1p3", "+.5", "nan"}) {
        SCOPED_TRACE(text);
        const std::string xml = std::string("<map><objectgroup><object x=\"") + text + "\"/></objectgroup></map>";
        tp::TmxMap* map = tp::TmxMap::createWithXml(xml, "inline");
        ASSERT_NE(map, nullptr);
        tinyxml2::XMLDocument doc;
        ASSERT_EQ(doc.Parse(xml.c_str()), tinyxml2::XML_SUCCESS);
        // The steps go from the map element to its objectgroup and on to the object.
        const float expected = doc.RootElement()->FirstChildElement()->FirstChildElement()->FloatAttribute("x");
        const float read = map->getObjectGroups().at(0).objects.at(0).x;
        // A NaN is unequal even to itself, so it needs a check of its own; everything else must
        // match exactly, without tolerance.
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(read));
        } else {
            EXPECT_EQ(read, expected);
        }
    }
}

}  // namespace

// Every number of a level file is kept within what the board can hold: one
// row per property with a value outside its range, the value the board uses,
// and the one log line that names the file and the property.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "TurnTestSupport.h"

namespace boardtest {
namespace {

using LevelNumbersTest = BoardFixture;

// Builds a full-board level in which the named property carries the given value. The value goes in
// as raw text, so a row can pass "many" or a number too long for any integer type.
std::string withProperty(const std::string& name, const std::string& value, int mode) {
    std::string xml = levelXml({{"numberOfColours", 5}, {"randomSeed", 3}, {"targetMode", mode}, {"moveLimit", 20}},
                               fullBoard());
    const std::string tag = "<property name=\"" + name + "\" value=\"" + value + "\"/>\n";
    if (name == "moveLimit") {
        // The base rules already hold a moveLimit, so its element is swapped instead of a second
        // one being added. The text must match what levelXml writes to the character: with no
        // match, find gives npos and replace throws std::out_of_range.
        const std::string old = "<property name=\"moveLimit\" type=\"int\" value=\"20\"/>\n";
        xml.replace(xml.find(old), old.size(), tag);
    } else {
        xml.insert(xml.find("</properties>"), tag);
    }
    return xml;
}

// Each row loads a new board from its own XML and checks the value the board ends up with and that
// exactly one log line reports it. For example, moveLimit 40000 is cut to 999 and the board starts
// with 999 + 3 = 1002 moves left, which fits a 16-bit short where 40000 would not.
TEST_F(LevelNumbersTest, NumbersOutsideTheirRangeAreLoggedAndKeptSane) {
    struct Case {
        const char* property;
        const char* value;
        int mode;
        // Reads the board member in which the property ends up, since one property can show in
        // more than one, as moveLimit does in the limit and in the moves left.
        std::function<int(const GridObjectArray&)> field;
        int used;
    } cases[] = {
        {"moveLimit", "2147483647", 0, [](const GridObjectArray& b) { return b.getMoveLimit(); }, 999},
        {"moveLimit", "2147483647", 0, [](const GridObjectArray& b) { return int{b.getLeftMove()}; }, 1002},
        {"moveLimit", "40000", 0, [](const GridObjectArray& b) { return int{b.getLeftMove()}; }, 1002},
        {"moveLimit", "99999999999999999999", 0, [](const GridObjectArray& b) { return b.getMoveLimit(); }, 999},
        {"moveLimit", "-7", 0, [](const GridObjectArray& b) { return b.getMoveLimit(); }, 0},
        {"timeLimit", "40000", 0, [](const GridObjectArray& b) { return int{b.getLeftTime()}; }, 5999},
        {"timeLimit", "-1", 0, [](const GridObjectArray& b) { return b.getTimeLimit(); }, 0},
        {"targetMode", "9", 0, [](const GridObjectArray& b) { return b.targetMode; }, 0},
        {"targetMode", "-2147483648", 0, [](const GridObjectArray& b) { return b.targetMode; }, 0},
        {"scoreTarget1", "-50", 0, [](const GridObjectArray& b) { return b.targetScore; }, 0},
        {"scoreTarget3", "1000000000", 0, [](const GridObjectArray& b) { return b.scoreTarget[2]; }, 100000000},
        {"scoreTarget2", "many", 0, [](const GridObjectArray& b) { return b.scoreTarget[1]; }, 0},
        {"ingredients", "-21", 2, [](const GridObjectArray& b) { return int{b.ingredientKinds[0].needed}; }, 0},
        {"numIngredientsOnScreen", "300", 2, [](const GridObjectArray& b) { return b.numIngredientsOnScreen; }, 81},
        {"ingredientSpawnDensity", "-4", 2, [](const GridObjectArray& b) { return b.ingredientSpawnDensity; }, 0},
        {"calabash", "100000", 3, [](const GridObjectArray& b) { return b.getNeedGourd(); }, 999},
        {"NumCalabash", "-1", 3, [](const GridObjectArray& b) { return b.getInitGourd(); }, 0},
        {"Maxcalabash", "500", 3, [](const GridObjectArray& b) { return b.maxGourd; }, 81},
        {"licoriceMax", "-3", 0, [](const GridObjectArray& b) { return b.licoriceMax; }, 0},
        {"licoriceSpawn", "82", 0, [](const GridObjectArray& b) { return b.licoriceSpawn; }, 81},
        {"pepperMax", "-1", 0, [](const GridObjectArray& b) { return b.pepperMax; }, 0},
        {"pepperSpawn", "5000", 0, [](const GridObjectArray& b) { return b.pepperSpawn; }, 999},
        {"pepperTurns", "1000", 0, [](const GridObjectArray& b) { return b.pepperTurns; }, 99},
    };
    for (const Case& c : cases) {
        // Emptied for every row, or the lines of earlier rows, which name the same file, would
        // still be in the list when this row's are counted.
        errors.clear();
        GridObjectArray* board = GridObjectArray::createWithPlayData(data);
        board->initWithtmx(tp::TmxMap::createWithXml(withProperty(c.property, c.value, c.mode), "level/77.tmx"));
        EXPECT_EQ(c.field(*board), c.used) << c.property << " = " << c.value;
        int named = 0;
        for (const std::string& line : errors)
            named += line.find("level/77.tmx") != std::string::npos && line.find(c.property) != std::string::npos;
        EXPECT_EQ(named, 1) << c.property << " = " << c.value;
    }
}

// The other side of the range check: 99 is the highest pepperTurns that stands, and it must pass
// without a log line. The whole list is compared, so a complaint about any other property of the
// level fails too.
TEST_F(LevelNumbersTest, NumbersInsideTheirRangeAreReadAsTheyStand) {
    errors.clear();
    GridObjectArray* board = GridObjectArray::createWithPlayData(data);
    board->initWithtmx(tp::TmxMap::createWithXml(withProperty("pepperTurns", "99", 0), "level/77.tmx"));
    EXPECT_EQ(board->getMoveLimit(), 20);
    EXPECT_EQ(board->getLeftMove(), 23);
    EXPECT_EQ(board->pepperTurns, 99);
    EXPECT_EQ(errors, std::vector<std::string>{});
}

TEST_F(LevelNumbersTest, ObjectsFarOffTheMapOrNotANumberAreSkippedByFile) {
    // 1e39 is beyond the largest float, 2147483648 is one more than an int holds, and nan is false
    // in every ordered comparison, so a plain range test can let it through. Converting such a
    // value to int is undefined in C++, so it has to be turned away first.
    for (const char* x : {"1e39", "-1e39", "nan", "2147483648", "inf"}) {
        errors.clear();
        std::string xml = levelXml(plainRules(), fullBoard(),
                                   std::string("<object name=\"cream\" x=\"") + x + "\" y=\"76\" width=\"70\" height=\"76\"/>\n");
        GridObjectArray* board = GridObjectArray::createWithPlayData(data);
        board->initWithtmx(tp::TmxMap::createWithXml(xml, "level/78.tmx"));
        int named = 0;
        for (const std::string& line : errors)
            named += line.find("level/78.tmx") != std::string::npos && line.find("\"cream\"") != std::string::npos;
        EXPECT_EQ(named, 1) << x;
        // The whole grid is searched, as a badly converted x could put the cream in any column.
        for (const auto& row : board->grid)
            for (const GridObject* cell : row) EXPECT_FALSE(cell->gridType & GRID_CREAM) << x;
    }
}

TEST_F(LevelNumbersTest, APassThroughExitBeyondAByteIsNotWrappedIntoTheGrid) {
    errors.clear();
    // 259 read as a byte would be 3, a cell on the board.
    const std::string pass =
        "<object name=\"passThroughBegin\" x=\"140\" y=\"304\" width=\"70\" height=\"76\"><properties>"
        "<property name=\"passThroughEndX\" value=\"259\"/><property name=\"passThroughEndY\" value=\"6\"/>"
        "</properties></object>\n";
    GridObjectArray* board = GridObjectArray::createWithPlayData(data);
    board->initWithtmx(tp::TmxMap::createWithXml(levelXml(plainRules(), fullBoard(), pass), "level/79.tmx"));
    // x 140 / 70 is column 2 and y 304 / 76 is row 4. The entrance must stay unmarked as well as
    // the exit, so that no half of a pair is left on the board.
    EXPECT_FALSE(board->grid[4][2]->gridType & GRID_PASS_BEGIN);
    EXPECT_FALSE(board->grid[6][3]->gridType & GRID_PASS_END);
    EXPECT_TRUE(loggedContaining("level/79.tmx: passThroughBegin at (4, 2) leads to (6, 259)"));
}

}  // namespace
}  // namespace boardtest

// The driver's command table: the README's list is the table, and every bad
// line names the usage the table gives.
#include "host/headless/ScriptDriver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "host/common/HostLoop.h"

namespace {

// Returns the lines starting with "|" from the driver section, in file order. A README that can't
// be opened gives an empty string, so the comparison with the printed table fails instead of
// passing unnoticed.
std::string readmeTable() {
    std::ifstream in(TUMBLEPLUM_TEST_FIXTURES "/../../README.md");
    std::string line, table;
    bool inSection = false;
    while (std::getline(in, line)) {
        // Each "## " heading decides the flag anew, so the next section ends the collecting. A
        // "### " subheading does not match, as its third character is not a space, and leaves the
        // flag alone.
        if (line.rfind("## ", 0) == 0) inSection = line == "## The headless driver";
        if (inSection && line.rfind("|", 0) == 0) table += line + "\n";
    }
    return table;
}

// Runs the built program through the shell and returns its standard output. The quotes keep a path
// with spaces in one piece, while args stays unquoted so that it splits into separate options.
// Error output and the exit status are dropped, and a failed popen gives an empty string.
std::string programOutput(const std::string& args) {
    std::string out;
    FILE* pipe = popen((std::string("'") + TUMBLEPLUM_BIN + "' " + args + " 2>/dev/null").c_str(), "r");
    if (!pipe) return out;
    char buffer[512];
    // fread adds no terminating zero, so exactly n bytes are appended.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
    return out;
}

}  // namespace

TEST(DriverCommands, TheReadmeListIsTheTableAndHelpCommandsPrintsIt) {
    std::ostringstream table;
    ScriptDriver::printCommands(table);
    EXPECT_EQ(readmeTable(), table.str()) << "README.md's driver table differs from --help-commands";
    EXPECT_EQ(programOutput("--headless --help-commands"), table.str());
    // Only the opening backtick is matched, so arguments may follow the name inside the same code
    // span.
    for (const ScriptDriver::Command& c : ScriptDriver::commands())
        EXPECT_NE(table.str().find(std::string("`") + c.name), std::string::npos) << c.name;
}

TEST(DriverCommands, ABadLineNamesItsLineAndTheCommandsUsage) {
    struct Case { const char* script; const char* error; };
    const Case cases[] = {
        {"frames -1\n", "script line 1: usage: frames N"},
        {"frames 216001\n", "script line 1: usage: frames N"},
        {"wait\n", "script line 1: usage: wait SECONDS"},
        {"idle now\n", "script line 1: usage: idle"},
        {"level 121\n", "script line 1: usage: level N [seed S]"},
        {"level 3 seed 0\n", "script line 1: usage: level N [seed S]"},
        {"load\n", "script line 1: usage: load PATH [seed S]"},
        {"seeds -4\n", "script line 1: usage: seeds S"},
        {"# note\ndown 1\n", "script line 2: usage: down X Y"},
        {"move 1 y\n", "script line 1: usage: move X Y"},
        {"up\n", "script line 1: usage: up X Y"},
        {"tap 1 2 3\n", "script line 1: usage: tap X Y"},
        {"swap 9 0 left\n", "script line 1: usage: swap ROW COL left|right|up|down"},
        {"swap 1 1 sideways\n", "script line 1: usage: swap ROW COL left|right|up|down"},
        {"key home\n", "script line 1: usage: key back"},
        {"state now\n", "script line 1: usage: state"},
        {"screenshot\n", "script line 1: usage: screenshot FILE.png"},
        {"\n\njump\n", "script line 3: unknown command \"jump\""},
    };
    // A new loop and driver for each script keep one case's state out of the next.
    for (const Case& c : cases) {
        HostLoop loop;
        std::ostringstream out, err;
        ScriptDriver driver(loop, out, err);
        std::istringstream in(c.script);
        EXPECT_EQ(driver.run(in), 2) << c.script;
        EXPECT_EQ(err.str(), std::string(c.error) + "\n") << c.script;
        EXPECT_EQ(out.str(), "") << c.script;
    }
}

TEST(DriverCommands, QuitEndsTheRunWithCodeZeroAndReadsNoFurther) {
    HostLoop loop;
    std::ostringstream out, err;
    ScriptDriver driver(loop, out, err);
    // Were "jump" read, it would give code 2 and an unknown command error.
    std::istringstream in("frames 2\nquit\njump\n");
    EXPECT_EQ(driver.run(in), 0);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(loop.frames(), 2);
}

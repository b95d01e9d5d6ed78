// Runs the tumbleplum program headless with a script, for tests that need a
// whole process (launch counts, the driver's output, screenshots).
#pragma once

#include <json/value.h>

#include <string>
#include <vector>

struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// `args` is appended to "--headless"; the script goes to standard input.
ProgramRun runHeadless(const std::string& script, const std::string& args = "");
// The same with `args` alone (no --headless: in a window).
ProgramRun runProgram(const std::string& script, const std::string& args);

// A fresh, empty folder under the system's temporary folder.
std::string makeTempFolder(const std::string& prefix);

// The JSON objects of the `state` lines a run printed, in order; other lines are skipped.
std::vector<Json::Value> stateLines(const std::string& out);

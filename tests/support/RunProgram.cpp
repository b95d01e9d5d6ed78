/*
 * Runs the game program through the shell and hands back its exit code and everything it printed.
 * Each run gets a temporary folder for the script and both output streams; it is deleted before
 * the run returns, so only the strings in the result remain. Those strings can then be filtered
 * for the JSON lines among them.
 */
#include "support/RunProgram.h"

#include <json/reader.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::atomic<int> counter{0};

}  // namespace

std::string makeTempFolder(const std::string& prefix) {
    // Process id and counter together keep folders apart, across test processes and within one.
    // The removal clears what an earlier process with the same id left behind.
    const auto base = std::filesystem::temp_directory_path() /
                      ("tumbleplum-" + prefix + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);
    return base.string();
}

ProgramRun runHeadless(const std::string& script, const std::string& args) {
    return runProgram(script, "--headless " + args);
}

ProgramRun runProgram(const std::string& script, const std::string& args) {
    const std::string folder = makeTempFolder("run");
    const std::string scriptPath = folder + "/script.txt";
    std::ofstream(scriptPath) << script;
    const std::string command = std::string("'") + TUMBLEPLUM_BIN + "' " + args + " --script '" +
                                scriptPath + "' >'" + folder + "/out' 2>'" + folder + "/err' </dev/null";
    const int status = std::system(command.c_str());
    ProgramRun run;
    // -1 means the shell did not end by exiting, for instance because a signal killed it.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = readFile(folder + "/out");
    run.err = readFile(folder + "/err");
    std::filesystem::remove_all(folder);
    return run;
}

std::vector<Json::Value> stateLines(const std::string& out) {
    std::vector<Json::Value> found;
    std::istringstream lines(out);
    Json::CharReaderBuilder builder;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] != '{') continue;
        Json::Value value;
        std::string error;
        std::istringstream in(line);
        // A line that opens with a brace but does not parse is dropped silently, so a caller
        // should check the count.
        if (Json::parseFromStream(builder, in, &value, &error)) found.push_back(value);
    }
    return found;
}

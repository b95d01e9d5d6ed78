/*
 * Turns the module order in a README into numbered levels and checks the include lines of source
 * files against them. readModuleOrder parses the fenced block into a map from module to level, and
 * includeViolations compares the level of each file's module with that of every engine module it
 * includes. An include is allowed within a module or to a strictly lower level. Neither function
 * touches the disk: callers pass in the texts and get the complaints back as lines.
 */
#include "ModuleOrder.h"

#include <regex>
#include <set>
#include <sstream>

namespace {

// "engine/scene/detail/X.h" -> "scene"; "" for a path outside a module folder.
std::string moduleOf(const std::string& path) {
    static const std::string prefix = "engine/";
    if (path.compare(0, prefix.size(), prefix) != 0) return "";
    const std::size_t slash = path.find('/', prefix.size());
    // For "engine/scene/Node.cpp" the prefix is 7 long and the next slash is at 12, so characters
    // 7 to 11, "scene", are returned. "engine/README.md" has no second slash and gives "".
    return slash == std::string::npos ? "" : path.substr(prefix.size(), slash - prefix.size());
}

std::string below(const ModuleOrder& order, int level) {
    std::string names;
    for (const auto& [name, at] : order)
        if (at < level) names += (names.empty() ? "" : ", ") + name;
    return names.empty() ? "nothing in engine/" : names;
}

}  // namespace

ModuleOrder readModuleOrder(const std::string& readme, std::vector<std::string>& problems) {
    std::istringstream in(readme);
    std::vector<std::vector<std::string>> levels;  // top first
    bool inSection = false, inBlock = false, done = false;
    for (std::string line; !done && std::getline(in, line);) {
        if (line.rfind("## ", 0) == 0) {
            // The next "## " heading ends the section. If no block was closed by then, done is
            // still false and the problem below is reported.
            if (inSection) break;
            inSection = line == "## Module order";
        } else if (inSection && line.rfind("```", 0) == 0) {
            // The first fence finds inBlock false and opens the block; the second finds it true
            // and ends the loop. A block that is never closed thus counts as missing.
            done = inBlock;
            inBlock = !inBlock;
        } else if (inBlock) {
            std::istringstream words(line);
            std::vector<std::string> names;
            for (std::string word; words >> word;) names.push_back(word);
            if (!names.empty()) levels.push_back(names);
        }
    }
    ModuleOrder order;
    if (!done || levels.empty()) {
        problems.push_back("engine/README.md: no fenced block under \"## Module order\"");
        return order;
    }
    // Lines are read from the top but numbered from the bottom: of three, the first gets 2 and the
    // last 0. A repeated name keeps the level of its first, higher mention.
    for (std::size_t i = 0; i < levels.size(); ++i)
        for (const std::string& name : levels[i])
            if (!order.emplace(name, static_cast<int>(levels.size() - 1 - i)).second)
                problems.push_back("engine/README.md: " + name + " is named twice in the module order");
    return order;
}

std::vector<std::string> includeViolations(const ModuleOrder& order, const std::vector<SourceFile>& files) {
    static const std::regex include(R"(^\s*#\s*include\s*[<"]([^">]+)[">])");
    static const char* const outside[] = {"Classes/", "host/", "jni/", "services/", "tests/", "bench/", "tools/"};
    std::vector<std::string> found;
    std::set<std::string> unplaced;
    for (const SourceFile& file : files) {
        const std::string from = moduleOf(file.path);
        const auto fromAt = order.find(from);
        if (fromAt == order.end()) {
            // A file directly in engine/ or outside it has no module and is passed over silently.
            // The set limits the complaint to the first file of an unplaced module, whose includes
            // are not checked at all.
            if (!from.empty() && unplaced.insert(from).second)
                found.push_back(file.path + ": module " + from + " is not in engine/README.md's module order");
            continue;
        }
        std::istringstream lines(file.text);
        int number = 0;
        for (std::string line; std::getline(lines, line);) {
            ++number;
            std::smatch match;
            if (!std::regex_search(line, match, include)) continue;
            const std::string target = match[1];
            const std::string where = file.path + ":" + std::to_string(number) + ": ";
            if (target.find("..") != std::string::npos) {
                found.push_back(where + "\"" + target + "\" climbs out of its folder; name it from the root");
                // Such a path names no module from the root, so the checks below have nothing to
                // go by.
                continue;
            }
            for (const char* folder : outside)
                if (target.rfind(folder, 0) == 0)
                    found.push_back(where + from + " includes " + target + ", outside engine/");
            const std::string to = moduleOf(target);
            // System headers and the outside folders just reported have no engine module, so they
            // stop here and no include is reported twice.
            if (to.empty() || to == from) continue;
            const auto toAt = order.find(to);
            if (toAt == order.end())
                found.push_back(where + from + " includes " + target + ", of a module not in the order");
            else if (toAt->second >= fromAt->second)
                found.push_back(where + from + " includes engine/" + to + ", which is not below it (" + from +
                                " may include " + below(order, fromAt->second) + ")");
        }
    }
    return found;
}

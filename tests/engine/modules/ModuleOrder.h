// The engine's module order (drawn once in engine/README.md) and the check of
// every `#include` under engine/ against it.
#pragma once

#include <map>
#include <string>
#include <vector>

struct SourceFile {
    std::string path;  // from the repository's root, e.g. "engine/scene/Node.cpp"
    std::string text;
};

// Module name -> its line in the order, counted from the bottom (base is 0).
using ModuleOrder = std::map<std::string, int>;

// Reads the first fenced block under "## Module order": one line per level, top
// first, modules on a line separated by spaces. What is wrong with the block
// itself (missing, a module named twice) goes to `problems`.
ModuleOrder readModuleOrder(const std::string& readme, std::vector<std::string>& problems);

// One line per include that breaks the order, "FILE:LINE: why": an include of a
// module on the same or a higher line, of a module not in the order, of anything
// outside engine/ (Classes/, host/, ...), or a path that climbs with "..". A file
// of a module missing from the order is named once.
std::vector<std::string> includeViolations(const ModuleOrder& order, const std::vector<SourceFile>& files);

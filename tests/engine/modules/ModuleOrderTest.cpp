// The engine's modules form no cycle: every include under engine/ points down
// the order drawn in engine/README.md. The checker's own cases come first, so
// a check that passed on the tree because it could not fail would show here.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ModuleOrder.h"
#include "support/RunProgram.h"

namespace {

namespace fs = std::filesystem;

// A small order with two modules on one level, to try sideways includes, and a second fenced block
// that must not be read as part of it.
const char* const kReadme = R"(# engine

## Module order

```
top
middle side
base
```

## Something else

```
never read
```
)";

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

struct IncludeCase {
    const char* name;
    SourceFile file;
    const char* expected;  // a part of the one violation, or "" for none
};

// Each file breaks at most one rule. The "up" case also has a blank line before its include and
// spaces around the #, which shows that blank lines count towards the reported number, 3, and that
// such spacing is still recognised.
const IncludeCase kIncludeCases[] = {
    {"down", {"engine/top/A.cpp", "#include \"engine/middle/B.h\"\n#include \"engine/base/C.h\"\n"}, ""},
    {"own module", {"engine/middle/A.cpp", "#include \"engine/middle/detail/B.h\"\n"}, ""},
    {"system header", {"engine/base/A.cpp", "#include <vector>\n#include <SDL.h>\n"}, ""},
    {"commented out", {"engine/base/A.cpp", "// #include \"engine/top/B.h\"\n"}, ""},
    {"up", {"engine/base/A.cpp", "#include <vector>\n\n  #  include \"engine/top/B.h\"\n"},
     "engine/base/A.cpp:3: base includes engine/top, which is not below it (base may include nothing in engine/)"},
    {"sideways", {"engine/side/A.h", "#pragma once\n#include \"engine/middle/B.h\"\n"},
     "engine/side/A.h:2: side includes engine/middle, which is not below it (side may include base)"},
    {"the game", {"engine/top/A.cpp", "#include \"Classes/board/GridObject.h\"\n"},
     "engine/top/A.cpp:1: top includes Classes/board/GridObject.h, outside engine/"},
    {"a host", {"engine/top/A.cpp", "#include <host/common/HostLoop.h>\n"}, "outside engine/"},
    {"climbing", {"engine/base/A.cpp", "#include \"../top/B.h\"\n"}, "engine/base/A.cpp:1: \"../top/B.h\" climbs"},
    {"unknown module", {"engine/top/A.cpp", "#include \"engine/nowhere/B.h\"\n"}, "of a module not in the order"},
    {"unplaced module", {"engine/extra/A.cpp", "#include \"engine/top/B.h\"\n"},
     "engine/extra/A.cpp: module extra is not in engine/README.md's module order"},
};

// GoogleTest finds this by argument lookup and prints the path for a parameter; without it, it
// would fall back to dumping the bytes of the struct.
void PrintTo(const IncludeCase& c, std::ostream* out) { *out << c.file.path; }

class IncludeCheck : public ::testing::TestWithParam<IncludeCase> {};

TEST_P(IncludeCheck, NamesTheFileAndLineOfAnIncludeAgainstTheOrder) {
    std::vector<std::string> problems;
    const ModuleOrder order = readModuleOrder(kReadme, problems);
    ASSERT_TRUE(problems.empty()) << joined(problems);
    const std::vector<std::string> found = includeViolations(order, {GetParam().file});
    const std::string expected = GetParam().expected;
    if (expected.empty()) {
        EXPECT_TRUE(found.empty()) << joined(found);
    } else {
        // Exactly one line is required, so an include that is reported under two rules fails here
        // even if one of the texts matches.
        ASSERT_EQ(found.size(), 1u) << joined(found);
        EXPECT_NE(found[0].find(expected), std::string::npos) << found[0];
    }
}

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique
// within the suite. Spaces are dropped, so "own module" becomes "ownmodule".
std::string caseName(const ::testing::TestParamInfo<IncludeCase>& param) {
    std::string name;
    for (const char* c = param.param.name; *c; ++c)
        if (*c != ' ') name += *c;
    return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, IncludeCheck, ::testing::ValuesIn(kIncludeCases), caseName);

TEST(ModuleOrderBlock, ReadsLevelsFromTheTopAndRefusesAMissingOrRepeatedBlock) {
    std::vector<std::string> problems;
    const ModuleOrder order = readModuleOrder(kReadme, problems);
    EXPECT_TRUE(problems.empty()) << joined(problems);
    // Three levels are numbered 2, 1 and 0 from the top, with middle and side sharing 1. The words
    // of the second block must be absent.
    EXPECT_EQ(order, (ModuleOrder{{"top", 2}, {"middle", 1}, {"side", 1}, {"base", 0}}));

    problems.clear();
    EXPECT_TRUE(readModuleOrder("# engine\n\nno order here\n", problems).empty());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("no fenced block"), std::string::npos);

    problems.clear();
    // The block is well formed but names top on both of its lines, so the one problem expected is
    // the repetition.
    readModuleOrder("## Module order\n\n```\ntop\nbase top\n```\n", problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("top is named twice"), std::string::npos);
}

// Gathers every finding in one list and checks it at the end, so that a single run shows all that
// has to be put right: faults in the block, includes against the order and names without a folder.
TEST(EngineModules, EveryIncludeUnderEnginePointsDownTheOrder) {
    const fs::path root = TUMBLEPLUM_SOURCE_DIR;
    std::vector<std::string> problems;
    const ModuleOrder order = readModuleOrder(readWholeFile((root / "engine/README.md").string()), problems);
    // Stops here when the block could not be read, since with an empty order each module would be
    // reported as unplaced and bury the real cause. A repeated name leaves the order usable and
    // fails at the end instead.
    ASSERT_FALSE(order.empty()) << joined(problems);

    std::vector<SourceFile> files;
    for (const auto& entry : fs::recursive_directory_iterator(root / "engine")) {
        const std::string extension = entry.path().extension().string();
        // Paths are stored relative to the root and with forward slashes on every platform,
        // because the checker recognises a module by the "engine/" at the start.
        if (entry.is_regular_file() && (extension == ".h" || extension == ".cpp" || extension == ".inl"))
            files.push_back({fs::relative(entry.path(), root).generic_string(), readWholeFile(entry.path().string())});
    }
    // An empty or nearly empty list would yield no violations and let the test pass without having
    // checked anything.
    ASSERT_GT(files.size(), 100u) << "the engine's sources were not found under " << root;
    for (const std::string& line : includeViolations(order, files)) problems.push_back(line);

    // Every module folder is placed, and the order names no folder that is gone.
    for (const auto& [name, level] : order)
        if (!fs::is_directory(root / "engine" / name))
            problems.push_back("engine/README.md: " + name + " is in the module order but engine/" + name +
                               " is not a folder");
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

}  // namespace

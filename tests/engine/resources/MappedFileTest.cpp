// A file mapped read-only: its bytes as they are, and a clear error for a file
// that cannot be mapped.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/resources/MappedFile.h"
#include "support/RunProgram.h"

TEST(MappedFileTest, GivesTheFilesBytesOrSaysWhyNot) {
    const std::string folder = makeTempFolder("mapped");
    const std::string bytes("font\0bytes\xff", 11);
    std::ofstream(folder + "/font.ttf", std::ios::binary) << bytes;
    std::ofstream(folder + "/empty.ttf", std::ios::binary).flush();
    struct Case {
        const char* file;
        bool maps;
        const char* error;
    };
    const Case cases[] = {
        {"font.ttf", true, ""},
        {"empty.ttf", false, "the file is empty"},
        {"missing.ttf", false, "No such file or directory"},
        {"", false, "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string error;
        const auto mapped = tp::MappedFile::open(folder + "/" + c.file, error);
        EXPECT_EQ(mapped != nullptr, c.maps);
        if (mapped) {
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(mapped->data()), mapped->size()), bytes);
        } else if (std::string(c.file).empty()) {
            EXPECT_FALSE(error.empty());  // a folder: the system's own words
        } else {
            EXPECT_EQ(error, c.error);
        }
    }
    std::filesystem::remove_all(folder);
}

// FileUtils: reads the game's asset files from the Resources folder.
//
// A relative name is looked up under the resource root: the environment
// variable TUMBLEPLUM_RESOURCES, else the folder the build was made with.
// A relative name whose ".." would climb out of the root is refused, so a
// name read from a data file cannot reach other files. An absolute name is
// used as it stands (tools and tests name files outright).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tp {

class FileUtils {
public:
    static FileUtils* getInstance();
    // TUMBLEPLUM_RESOURCES if set and not empty, else the built-in folder.
    static std::string defaultResourceRoot();

    const std::string& getResourceRoot() const { return root_; }
    // Tests and tools point the lookups elsewhere.
    void setResourceRoot(const std::string& root);

    // The full path of `name`, or empty (and a logged error) if it is refused.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    // The file's bytes; empty and a logged error naming it when it cannot be read.
    std::vector<uint8_t> getData(const std::string& name) const;
    std::string getString(const std::string& name) const;

    // Like getData, but logs nothing: `error` tells why it failed. For callers
    // that write their own single error line.
    bool readFile(const std::string& name, std::vector<uint8_t>& bytes, std::string& error) const;
    // Resolves `name` without logging; false with the reason when refused.
    bool resolve(const std::string& name, std::string& path, std::string& error) const;

private:
    FileUtils();
    std::string root_;
};

}  // namespace tp

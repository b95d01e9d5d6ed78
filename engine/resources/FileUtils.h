// FileUtils: reads the game's asset files from the Resources folder.
//
// A relative name is looked up under the resource root: the environment
// variable TUMBLEPLUM_RESOURCES, else the folder the build was made with.
// Every asset name stays inside the root: an absolute name, or a relative one
// whose ".." would climb out, is refused, so a name read from a data file
// cannot reach other files.
//
// A file that a person or a test chose outright (the headless driver's
// `load PATH`, a fixture) is no asset name: readChosenFile reads it where it
// stands, absolute or relative to the working folder. Only callers that were
// handed such a path by their user call it. A test that reads files of its
// own through the readers names their folder with addChosenFolder: absolute
// names inside it are then read as they stand. The game adds no folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tp {

// A file's size and time of change on disk: what the parse caches compare to tell
// whether a file changed since they read it.
struct FileStamp {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type changed;
    bool operator==(const FileStamp& other) const { return size == other.size && changed == other.changed; }
};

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
    // Resolves `name` and reads its stamp; false, logging nothing, when it is
    // refused or cannot be looked at on disk.
    bool stamp(const std::string& name, std::string& path, FileStamp& stamp) const;

    // A file named outright by the user or a test, never looked up under the
    // root. Logs nothing: `error` tells why it failed.
    static bool readChosenFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);
    // An absolute folder (tests' fixtures and temporary folders) whose files
    // may be named outright; clearChosenFolders forgets them all.
    void addChosenFolder(const std::string& folder);
    void clearChosenFolders();
    // Grows whenever the root or the chosen folders change, that is whenever a
    // name may resolve to another path: caches keyed by names as given check it.
    unsigned long getLookupGeneration() const { return generation_; }

private:
    FileUtils();
    bool inChosenFolder(const std::string& name, std::string& folded) const;

    std::string root_;
    std::vector<std::string> chosenFolders_;
    unsigned long generation_ = 0;
};

}  // namespace tp

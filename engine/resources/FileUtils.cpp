/*
 * Turns asset names into paths and reads whole files into memory. Lookups by asset name pass
 * through resolve(), which settles the path by text alone before the disk is touched;
 * readChosenFile() skips that step and goes straight to readPath(). Failures travel up as a reason
 * in `error`, and the outer methods fullPathForFilename() and getData() turn it into a log line.
 * The single instance holds the root, the chosen folders and the generation count without a lock.
 */
#include "engine/resources/FileUtils.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/base/Log.h"

namespace tp {

namespace {

// Folds "." and ".." in a relative name; false when ".." would leave the root.
bool normaliseRelative(const std::string& name, std::string& out) {
    // "ui/./a/../b.png" pushes ui and a, drops a again and ends as "ui/b.png". "../x" fails at
    // once, since there is no part left to drop.
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        const std::string part = name.substr(start, end - start);
        if (part == "..") {
            if (parts.empty()) return false;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    out.clear();
    for (const std::string& part : parts) {
        if (!out.empty()) out += '/';
        out += part;
    }
    // A name that folds to nothing, such as "." or "a/..", stands for the root itself and is
    // refused.
    return !out.empty();
}

// Appends to `bytes`, so callers clear it first. An empty file is a success with no bytes.
bool readPath(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "no such file";
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = "cannot open it";
        return false;
    }
    // Room for the whole file at its size on disk, so the 5 MB font is not copied
    // again each time the vector grows.
    std::error_code sizeError;
    // The size is only a hint for the reservation. The loop reads until fread returns nothing, so
    // a failed size query or a file that grew meanwhile does no harm.
    const std::uintmax_t expected = std::filesystem::file_size(path, sizeError);
    if (!sizeError) bytes.reserve(static_cast<std::size_t>(expected));
    uint8_t buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
    // fread returns 0 both at the end and on an error; ferror tells them apart and must be asked
    // before the file is closed.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        bytes.clear();
        error = "read error";
        return false;
    }
    return true;
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

FileUtils::FileUtils() : root_(defaultResourceRoot()) {}

std::string FileUtils::defaultResourceRoot() {
    const char* fromEnv = std::getenv("TUMBLEPLUM_RESOURCES");
    if (fromEnv && *fromEnv) return fromEnv;
    return TUMBLEPLUM_DEFAULT_RESOURCES;
}

void FileUtils::setResourceRoot(const std::string& root) {
    root_ = root;
    ++generation_;
}

void FileUtils::clearChosenFolders() {
    chosenFolders_.clear();
    ++generation_;
}

// `path` is meant for use only after true: a refused absolute name may already have written its
// folded form there.
bool FileUtils::resolve(const std::string& name, std::string& path, std::string& error) const {
    if (name.empty()) {
        error = "empty file name";
        return false;
    }
    // fopen takes a C string and would stop at the NUL, opening a different name from the one
    // checked here.
    if (name.find('\0') != std::string::npos) {
        error = "file name holds a NUL byte";
        return false;
    }
    if (name.front() == '/') {
        if (!inChosenFolder(name, path)) {
            error = "an absolute name is not an asset name";
            return false;
        }
        return true;
    }
    std::string relative;
    if (!normaliseRelative(name, relative)) {
        error = "the name leaves the resource folder";
        return false;
    }
    // Root "res" and name "a.png" give "res/a.png", and "res/" gets no second slash. An empty root
    // leaves the name relative to the working folder.
    path = root_.empty() || root_.back() == '/' ? root_ + relative : root_ + "/" + relative;
    return true;
}

bool FileUtils::stamp(const std::string& name, std::string& path, FileStamp& stamp) const {
    std::string error;
    std::error_code ec;
    if (!resolve(name, path, error)) return false;
    // If the size or the time cannot be read, `path` is already set and `stamp` may be half
    // filled, so the stamp counts only after true.
    stamp.size = std::filesystem::file_size(path, ec);
    if (ec) return false;
    stamp.changed = std::filesystem::last_write_time(path, ec);
    return !ec;
}

void FileUtils::addChosenFolder(const std::string& folder) {
    if (folder.empty() || folder.front() != '/') {
        logError("FileUtils: a chosen folder must be absolute, not \"%s\"", folder.c_str());
        return;
    }
    chosenFolders_.push_back(folder.back() == '/' ? folder : folder + "/");
    ++generation_;
}

bool FileUtils::inChosenFolder(const std::string& name, std::string& folded) const {
    // Lexically, after folding "..": /chosen/../etc/passwd is not inside /chosen.
    if (!normaliseRelative(name.substr(1), folded)) return false;
    folded.insert(0, "/");
    for (const std::string& folder : chosenFolders_) {
        std::string base;
        if (!normaliseRelative(folder.substr(1), base)) continue;
        // The closing slash makes the match end at a whole folder name: "/tmp/fix/" is a prefix of
        // "/tmp/fix/a.fnt" but not of "/tmp/fixtures/a.fnt".
        base = "/" + base + "/";
        if (folded.compare(0, base.size(), base) == 0) return true;
    }
    return false;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    std::string path, error;
    if (!resolve(name, path, error)) {
        logError("FileUtils: refused \"%s\": %s", name.c_str(), error.c_str());
        return {};
    }
    return path;
}

bool FileUtils::isFileExist(const std::string& name) const {
    std::string path, error;
    if (!resolve(name, path, error)) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool FileUtils::readFile(const std::string& name, std::vector<uint8_t>& bytes, std::string& error) const {
    bytes.clear();
    std::string path;
    if (!resolve(name, path, error)) return false;
    return readPath(path, bytes, error);
}

bool FileUtils::readChosenFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    bytes.clear();
    if (path.empty() || path.find('\0') != std::string::npos) {
        error = path.empty() ? "empty file name" : "file name holds a NUL byte";
        return false;
    }
    return readPath(path, bytes, error);
}

std::vector<uint8_t> FileUtils::getData(const std::string& name) const {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!readFile(name, bytes, error)) logError("FileUtils: cannot read \"%s\": %s", name.c_str(), error.c_str());
    // An empty result can also be an empty file; only the log tells the two apart, so callers that
    // must know use readFile().
    return bytes;
}

std::string FileUtils::getString(const std::string& name) const {
    const std::vector<uint8_t> bytes = getData(name);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace tp

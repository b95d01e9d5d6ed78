// MappedFile: a file's bytes mapped read-only into memory. They read as memory,
// while only the pages touched count against the process, and the system can
// drop them and read them again (the bundled CJK font is 5 MB; a screen of labels
// reads a small part of it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace tp {

class MappedFile {
public:
    // Null, with `error` saying why, when the file cannot be opened, is empty or cannot be mapped.
    static std::unique_ptr<MappedFile> open(const std::string& path, std::string& error);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    MappedFile(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    const uint8_t* data_;
    std::size_t size_;
};

}  // namespace tp

/*
 * Opens a file, maps its whole length read-only and hands the pointer and length to an owning
 * object whose destructor unmaps that same range.
 */
#include "engine/resources/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tp {

std::unique_ptr<MappedFile> MappedFile::open(const std::string& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    struct stat info {};
    // Stays MAP_FAILED when fstat fails or the file is empty, so the single check after the close
    // covers those cases and a failed mmap.
    void* mapped = MAP_FAILED;
    if (fstat(fd, &info) != 0) {
        error = std::strerror(errno);
    } else if (info.st_size <= 0) {
        error = "the file is empty";
    } else {
        mapped = mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapped == MAP_FAILED) error = std::strerror(errno);
    }
    ::close(fd);  // the mapping stays without it
    if (mapped == MAP_FAILED) return nullptr;
    return std::unique_ptr<MappedFile>(
        new MappedFile(static_cast<const uint8_t*>(mapped), static_cast<std::size_t>(info.st_size)));
}

MappedFile::~MappedFile() { munmap(const_cast<uint8_t*>(data_), size_); }

}  // namespace tp

#pragma once
// A file's whole content, read into memory: for the small texts read whole
// (list files, settings). Files searched for pairs are never held whole;
// they are read front to back through one buffer (file_reader.h).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "files.h"

namespace corvina {

// Throws std::system_error for the error number, so the report carries the
// system's own description.
[[noreturn]] void failWith(int error);
// The same, with the path in front of the system's description
// ("/data/gone.html: No such file or directory"), so a report about one of
// many files says which.
[[noreturn]] void failWith(int error, const std::string& path);

// An open file, closed when it goes.
class Descriptor {
  public:
    explicit Descriptor(os::Handle fd) : fd_(fd) {}
    ~Descriptor() { os::close(fd_); }
    Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = os::kNoHandle; }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    os::Handle get() const { return fd_; }
    // Hands the file over: it is no longer closed here.
    os::Handle release() {
        const os::Handle fd = fd_;
        fd_ = os::kNoHandle;
        return fd;
    }

  private:
    os::Handle fd_;
};

// Opens a file for reading; throws std::system_error when it cannot, also
// for a folder.
Descriptor openForReading(const std::string& path);

// The call that reads a block of a file: os::read, or one that does more
// (corvina-extract's read of a stream gives way to Ctrl+C; tests make a
// read fail partway). Each reader is handed the one it is to use: a plain
// function, so that a thread reading ahead may call it as well. Like
// os::read, it returns -1 with errno set on failure.
using ReadFunction = std::int64_t (*)(os::Handle fd, void* buffer, std::size_t size);
// One read of a file through `read`; an interrupted read is tried again.
std::int64_t readSome(ReadFunction read, os::Handle fd, void* buffer, std::size_t size);

class MappedFile {
  public:
    // Throws std::system_error carrying the system's description of the failure.
    static MappedFile open(const std::string& path, ReadFunction read = os::read);
    // Reads an already open descriptor (standard input) to its end.
    static MappedFile read(os::Handle fd, ReadFunction read = os::read);
    // Bytes already in memory, held as a file's content.
    static MappedFile hold(std::string bytes);

    MappedFile() = default;

    std::string_view text() const { return read_; }

  private:
    std::string read_;
};

}  // namespace corvina

#pragma once
// A file's whole content, read into memory: for the small texts read whole
// (list files, settings). Files searched for pairs are never held whole;
// they are read front to back through one buffer (file_reader.h).

#include <string>
#include <string_view>

namespace corvina {

// Throws std::system_error for the error number, so the report carries the
// system's own description.
[[noreturn]] void failWith(int error);
// The same, with the path in front of the system's description
// ("/data/gone.html: No such file or directory"), so a report about one of
// many files says which.
[[noreturn]] void failWith(int error, const std::string& path);

// An open file descriptor, closed when it goes.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor();
    Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Hands the descriptor over: it is no longer closed here.
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

  private:
    int fd_;
};

// Opens a file for reading; throws std::system_error when it cannot, also
// for a folder.
Descriptor openForReading(const std::string& path);

class MappedFile {
  public:
    // Throws std::system_error carrying the system's description of the failure.
    static MappedFile open(const std::string& path);
    // Reads an already open descriptor (standard input) to its end.
    static MappedFile read(int fd);
    // The same, but a read that fails partway stops there and keeps what was
    // read: `error` gets the error number (0 when all went well).
    static MappedFile readKeeping(int fd, int& error);
    // Bytes already in memory, held as a file's content.
    static MappedFile hold(std::string bytes);

    MappedFile() = default;

    std::string_view text() const { return read_; }

  private:
    static MappedFile fromDescriptor(int fd, int& error);

    std::string read_;
};

// The call that reads a block of a descriptor (::read unless replaced):
// tests make a read fail partway, and corvina-extract has a read of a
// stream give way to Ctrl+C. Set it before any thread reads; nullptr
// restores it.
using ReadFunction = long (*)(int fd, void* buffer, unsigned long size);
void setReadFunction(ReadFunction read);
// One read of a descriptor through that call.
long readSome(int fd, void* buffer, unsigned long size);

}  // namespace corvina

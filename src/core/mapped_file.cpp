#include "mapped_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace corvina {

void failWith(int error) {
    throw std::system_error(error, std::generic_category());
}

void failWith(int error, const std::string& path) {
    throw std::system_error(error, std::generic_category(), path);
}

Descriptor::~Descriptor() {
    if (fd_ >= 0)
        ::close(fd_);
}

Descriptor openForReading(const std::string& path) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        failWith(errno);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        failWith(errno);
    if (S_ISDIR(info.st_mode))
        failWith(EISDIR);
    return fd;
}

namespace {
long systemRead(int fd, void* buffer, unsigned long size) {
    return ::read(fd, buffer, size);
}
ReadFunction readBlock = systemRead;
}  // namespace

void setReadFunction(ReadFunction read) {
    readBlock = read != nullptr ? read : systemRead;
}

long readSome(int fd, void* buffer, unsigned long size) {
    return readBlock(fd, buffer, size);
}

MappedFile MappedFile::open(const std::string& path) {
    Descriptor fd = openForReading(path);
    return read(fd.get());
}

MappedFile MappedFile::read(int fd) {
    int error = 0;
    MappedFile file = fromDescriptor(fd, error);
    if (error != 0)
        failWith(error);
    return file;
}

MappedFile MappedFile::readKeeping(int fd, int& error) {
    error = 0;
    return fromDescriptor(fd, error);
}

MappedFile MappedFile::hold(std::string bytes) {
    MappedFile file;
    file.read_ = std::move(bytes);
    return file;
}

MappedFile MappedFile::fromDescriptor(int fd, int& error) {
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        failWith(errno);
    if (S_ISDIR(info.st_mode))
        failWith(EISDIR);
    MappedFile file;
    // Read, never mapped: on the machines measured (bench/: rg mapping the
    // sparse corpus against rg reading it) copying cached pages through a
    // buffer costs less than mapping them. Pipes, devices and files that
    // report no size are read to their end alike.
    if (S_ISREG(info.st_mode))
        file.read_.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[1 << 16];
    for (;;) {
        const long got = readBlock(fd, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            // What was read so far stays: the caller decides what a partial
            // text is worth.
            error = errno;
            break;
        }
        file.read_.append(buffer, static_cast<std::size_t>(got));
    }
    return file;
}

}  // namespace corvina

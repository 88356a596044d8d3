#include "files/mapped_file.h"

#include <cerrno>
#include <system_error>

namespace corvina {

void failWith(int error) {
    throw std::system_error(os::errorCode(error));
}

void failWith(int error, const std::string& path) {
    throw std::system_error(os::errorCode(error), path);
}

Descriptor openForReading(const std::string& path) {
    Descriptor fd(os::openForReading(path));
    if (fd.get() == os::kNoHandle)
        failWith(errno);
    return fd;
}

std::int64_t readSome(ReadFunction read, os::Handle fd, void* buffer, std::size_t size) {
    for (;;) {
        const std::int64_t got = read(fd, buffer, size);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

MappedFile MappedFile::open(const std::string& path, ReadFunction read) {
    Descriptor fd = openForReading(path);
    return MappedFile::read(fd.get(), read);
}

MappedFile MappedFile::hold(std::string bytes) {
    MappedFile file;
    file.read_ = std::move(bytes);
    return file;
}

MappedFile MappedFile::read(os::Handle fd, ReadFunction read) {
    os::FileInfo info;
    if (!os::handleInfo(fd, info))
        failWith(errno);
    if (info.kind == os::Kind::Folder)
        failWith(EISDIR);
    MappedFile file;
    // Read, never mapped: on the machines measured (bench/: rg mapping the
    // sparse corpus against rg reading it) copying cached pages through a
    // buffer costs less than mapping them. Pipes, devices and files that
    // report no size are read to their end alike.
    if (info.kind == os::Kind::File)
        file.read_.reserve(static_cast<std::size_t>(info.size));
    char buffer[1 << 16];
    for (;;) {
        const std::int64_t got = readSome(read, fd, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0)
            failWith(errno);
        file.read_.append(buffer, static_cast<std::size_t>(got));
    }
    return file;
}

}  // namespace corvina

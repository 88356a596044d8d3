#include "mapped_file.h"

#include "shrink_guard.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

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

MappedFile MappedFile::mapOnly(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        failWith(errno);
    MappedFile file;
    if (S_ISREG(info.st_mode) && info.st_size > 0)
        mapInto(fd, static_cast<std::size_t>(info.st_size), file);
    return file;
}

bool MappedFile::mapInto(int fd, std::size_t size, MappedFile& file) {
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (map == MAP_FAILED)
        return false;
    ::madvise(map, size, MADV_SEQUENTIAL);
    file.map_ = static_cast<char*>(map);
    file.size_ = size;
    file.watchSlot_ = shrink_guard::watch(map, size);
    return true;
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
    // Small files are read rather than mapped: mapping costs more than it
    // saves below a megabyte or so.
    constexpr off_t kMapFrom = off_t{1} << 20;
    if (S_ISREG(info.st_mode) && info.st_size > kMapFrom &&
        mapInto(fd, static_cast<std::size_t>(info.st_size), file)) {
        return file;
    }
    // Small files, pipes, devices, files that report no size and files that
    // cannot be mapped: read what there is.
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

MappedFile::MappedFile(MappedFile&& other) noexcept
    : map_(std::exchange(other.map_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      watchSlot_(std::exchange(other.watchSlot_, -1)),
      read_(std::move(other.read_)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        release();
        map_ = std::exchange(other.map_, nullptr);
        size_ = std::exchange(other.size_, 0);
        watchSlot_ = std::exchange(other.watchSlot_, -1);
        read_ = std::move(other.read_);
    }
    return *this;
}

MappedFile::~MappedFile() {
    release();
}

void MappedFile::release(std::size_t from, std::size_t to) const {
    if (map_ == nullptr)
        return;
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t first = (from + page - 1) / page * page;
    const std::size_t last = std::min(to, size_) / page * page;
    if (first < last)
        ::madvise(map_ + first, last - first, MADV_DONTNEED);
}

bool MappedFile::shrank() const {
    return shrink_guard::shrank(watchSlot_);
}

void MappedFile::release() {
    shrink_guard::unwatch(watchSlot_);
    watchSlot_ = -1;
    if (map_ != nullptr)
        ::munmap(map_, size_);
    map_ = nullptr;
    size_ = 0;
}

}  // namespace corvina

#include "quick_scan.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

namespace corvina {

namespace {
constexpr std::size_t kBlock = std::size_t{1} << 20;
}

std::size_t findFirstInFile(int fd, const FoldedFinder& needle) {
    const std::size_t overlap = needle.size() == 0 ? 0 : needle.size() - 1;
    // One buffer for every file: many small files must not each pay for it.
    thread_local std::unique_ptr<char[]> storage;
    thread_local std::size_t capacity = 0;
    if (capacity < overlap + kBlock) {
        capacity = overlap + kBlock;
        storage.reset(new char[capacity]);
    }
    char* const buffer = storage.get();
    std::size_t kept = 0;    // bytes carried over from the previous block
    std::size_t offset = 0;  // file offset of buffer[kept]
    for (;;) {
        ssize_t got = ::pread(fd, buffer + kept, kBlock, static_cast<off_t>(offset));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            failWith(errno);
        }
        if (got == 0)
            return FoldedFinder::npos;
        const std::size_t filled = kept + static_cast<std::size_t>(got);
        std::size_t at = needle.find(std::string_view(buffer, filled));
        if (at != FoldedFinder::npos)
            return offset - kept + at;
        // An occurrence may still begin in the last size() - 1 bytes.
        const std::size_t carry = std::min(overlap, filled);
        std::memmove(buffer, buffer + filled - carry, carry);
        offset += static_cast<std::size_t>(got);
        kept = carry;
    }
}

std::optional<FoundFile> readIfItHolds(int fd, const FoldedFinder& needle) {
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        failWith(errno);
    if (!S_ISREG(info.st_mode) || static_cast<std::size_t>(info.st_size) <= kBlock) {
        MappedFile file = MappedFile::read(fd);
        std::size_t at = needle.find(file.text());
        if (at == FoldedFinder::npos)
            return std::nullopt;
        return FoundFile{std::move(file), at};
    }
    // Mapped when it can be: a mapping of cached pages costs less than
    // copying them out through a buffer, and the pages are the page cache's,
    // not the program's own.
    MappedFile mapped = MappedFile::mapOnly(fd);
    if (mapped.mapped()) {
        std::size_t at = needle.find(mapped.text());
        if (at == FoldedFinder::npos)
            return std::nullopt;
        return FoundFile{std::move(mapped), at};
    }
    std::size_t at = findFirstInFile(fd, needle);
    if (at == FoldedFinder::npos)
        return std::nullopt;
    return FoundFile{MappedFile::read(fd), at};
}

}  // namespace corvina

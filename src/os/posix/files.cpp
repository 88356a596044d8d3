// The POSIX side of files.h.

#include "files.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace corvina::os {

// Pairs a POSIX errno value with the generic category, so that message() gives the system's text
// for that number, as errorMessage below relies on.
std::error_code errorCode(int error) {
    return {error, std::generic_category()};
}

std::string errorMessage(int error) {
    return errorCode(error).message();
}

namespace {

// Only regular files and folders are told apart; pipes, sockets, devices, and links as lstat
// reports them all count as Other.
Kind kindOf(const struct stat& st) {
    if (S_ISREG(st.st_mode))
        return Kind::File;
    if (S_ISDIR(st.st_mode))
        return Kind::Folder;
    return Kind::Other;
}

void describe(const struct stat& st, FileInfo& info) {
    info.kind = kindOf(st);
    // Size is taken only for regular files; a folder or device reports 0 rather than whatever
    // st_size holds for it.
    info.size = S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
    // No write permission bit at all, as `chmod a-w` leaves it.
    info.readOnly = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    // Device and inode numbers together identify one file, so two paths with equal volume and
    // index name the same file.
    info.volume = static_cast<std::uint64_t>(st.st_dev);
    info.index = static_cast<std::uint64_t>(st.st_ino);
}

// Judges by the last component only, after trailing separators are set aside: "a/.git" gives
// ".git", which is hidden, while "a/b.txt" is not. Only '/' counts as a separator here.
bool dotName(const std::string& path) {
    std::string_view name = withoutTrailingSeparators(path);
    const std::size_t slash = name.rfind('/');
    if (slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    return name.starts_with('.');
}

}  // namespace

// stat follows links, so this describes what a link leads to. On failure, info is untouched and
// errno holds the reason. Clearing info first leaves link false.
bool pathInfo(const std::string& path, FileInfo& info) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    info = {};
    describe(st, info);
    info.hidden = dotName(path);
    return true;
}

// lstat sees the link itself. A dangling link still returns true, with link set and every other
// field left at its default.
bool linkInfo(const std::string& path, FileInfo& info) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return false;
    info = {};
    if (S_ISLNK(st.st_mode)) {
        info.link = true;
        // A link carries what it leads to; a dangling one only its own mark.
        struct stat target {};
        if (::stat(path.c_str(), &target) == 0)
            describe(target, info);
    } else {
        describe(st, info);
    }
    info.hidden = dotName(path);
    return true;
}

// A handle has no name, so hidden keeps its default after the reset.
bool handleInfo(Handle handle, FileInfo& info) {
    struct stat st {};
    if (::fstat(static_cast<int>(handle), &st) != 0)
        return false;
    info = {};
    describe(st, info);
    return true;
}

// Without a folder handle, this falls back to the full path. With one, fstatat resolves `name`
// against the folder and follows links (flags 0). Hidden comes from `name` alone, so it should be
// a single entry name.
bool infoInFolder(Handle folder, const std::string& name, const std::string& path, FileInfo& info) {
    if (folder == kNoHandle)
        return pathInfo(path, info);
    struct stat st {};
    if (::fstatat(static_cast<int>(folder), name.c_str(), &st, 0) != 0)
        return false;
    info = {};
    describe(st, info);
    info.hidden = name.starts_with('.');
    return true;
}

namespace {

// Refuses a folder opened as a file, so that every caller reports it alike.
Handle refuseFolder(int fd) {
    // A failed open passes through as kNoHandle with open's errno intact.
    if (fd < 0)
        return kNoHandle;
    struct stat st {};
    const bool known = ::fstat(fd, &st) == 0;
    if (!known || S_ISDIR(st.st_mode)) {
        // The reason is saved before close(), which may change errno, and restored after. A folder
        // reports EISDIR; a failed fstat reports its own error.
        const int error = known ? EISDIR : errno;
        ::close(fd);
        errno = error;
        return kNoHandle;
    }
    return fd;
}

}  // namespace

Handle openForReading(const std::string& path, OpenWait wait) {
    // OpenWait::No adds O_NONBLOCK, so opening a FIFO does not wait for a writer; the flag also
    // stays on for later reads through the handle.
    const int flags = O_RDONLY | O_CLOEXEC | (wait == OpenWait::No ? O_NONBLOCK : 0);
    return refuseFolder(::open(path.c_str(), flags));
}

Handle openInFolder(Handle folder, const std::string& name, const std::string& path) {
    if (folder == kNoHandle)
        return openForReading(path);
    // Unlike openForReading, this path never adds O_NONBLOCK.
    return refuseFolder(::openat(static_cast<int>(folder), name.c_str(), O_RDONLY | O_CLOEXEC));
}

Handle openTemporaryFile() {
    const char* folder = std::getenv("TMPDIR");
    std::string path = folder != nullptr && *folder != '\0' ? folder : "/tmp";
    // mkostemp replaces the six X's in place.
    path += "/corvina-stream-XXXXXX";
    // Mode 0600 and a name nobody chose before; removed from its folder at
    // once, so nothing is left behind.
    const int fd = ::mkostemp(path.data(), O_CLOEXEC);
    // Unlinked at once, the file lasts only as long as its descriptor stays open.
    if (fd >= 0)
        ::unlink(path.c_str());
    return fd >= 0 ? fd : kNoHandle;
}

void close(Handle handle) {
    if (handle != kNoHandle)
        ::close(static_cast<int>(handle));
}

// Retries when a signal interrupts. Returns the count read, 0 at end of input, or -1 with errno
// set.
std::int64_t read(Handle handle, void* to, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(static_cast<int>(handle), to, size);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

// pread leaves the handle's file position where it was.
std::int64_t readAt(Handle handle, void* to, std::size_t size, std::uint64_t offset) {
    for (;;) {
        const ssize_t got = ::pread(static_cast<int>(handle), to, size, static_cast<off_t>(offset));
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

std::int64_t write(Handle handle, const void* from, std::size_t size) {
    for (;;) {
        const ssize_t wrote = ::write(static_cast<int>(handle), from, size);
        if (wrote >= 0 || errno != EINTR)
            return wrote;
    }
}

bool seek(Handle handle, std::uint64_t offset) {
    return ::lseek(static_cast<int>(handle), static_cast<off_t>(offset), SEEK_SET) >= 0;
}

// Returns -1 on failure, as lseek does.
std::int64_t position(Handle handle) {
    return ::lseek(static_cast<int>(handle), 0, SEEK_CUR);
}

bool isFile(Handle handle) {
    struct stat st {};
    return ::fstat(static_cast<int>(handle), &st) == 0 && S_ISREG(st.st_mode);
}

// Uses the soft limit. An unlimited soft limit, or a failed query, gives UINT64_MAX.
std::uint64_t mostOpenFiles() {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return UINT64_MAX;
    return static_cast<std::uint64_t>(limit.rlim_cur);
}

}  // namespace corvina::os

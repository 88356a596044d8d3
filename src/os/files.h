#pragma once
// The one door to the operating system's files, the same on POSIX and on
// Windows (posix/ and win32/ hold the two sides).
//
// A failing call returns kNoHandle, -1 or false and leaves its reason in
// errno, as a number of the C library's set (ENOENT, EACCES, EISDIR, ...).
// The Windows side maps its own codes onto those where one has a twin, so
// that a message reads the same on both systems; a code without a twin is
// kept as kSystemErrorBase + the system's code, and errorCode() gives it
// the system's own description.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

namespace corvina::os {

// What joins a folder and a name: '\\' on Windows, '/' on POSIX. Windows
// takes '/' between the parts of a path as well, so a path is split at
// either there.
#ifdef _WIN32
inline constexpr char kSeparator = '\\';
#else
inline constexpr char kSeparator = '/';
#endif
inline constexpr bool isSeparator(char c) {
    return c == '/' || c == kSeparator;
}
// `path` without the separators at its end; a root ("/") keeps its one.
inline std::string_view withoutTrailingSeparators(std::string_view path) {
    while (path.size() > 1 && isSeparator(path.back()))
        path.remove_suffix(1);
    return path;
}

// A file descriptor on POSIX, a HANDLE on Windows.
using Handle = std::intptr_t;
inline constexpr Handle kNoHandle = -1;

// Error numbers at and above this carry a system code with no C twin.
inline constexpr int kSystemErrorBase = 1 << 20;

// The error as a std::error_code whose message() is the system's text.
std::error_code errorCode(int error);
// Just that text ("No such file or directory").
std::string errorMessage(int error);

enum class Kind { Missing, File, Folder, Other };

struct FileInfo {
    Kind kind = Kind::Missing;
    std::uint64_t size = 0;  // of a file
    bool readOnly = false;
    // The system's own mark: the Hidden attribute on Windows, a name that
    // begins with "." on POSIX.
    bool hidden = false;
    bool link = false;  // a symbolic link or a junction (linkInfo only)
    // Which file it is, the same by every path that leads to it.
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
};

// What `path` leads to, links followed; false (errno set) when it cannot be
// asked.
bool pathInfo(const std::string& path, FileInfo& info);
// The entry itself: a link is described as a link, with `kind` what it
// leads to (Missing when it dangles).
bool linkInfo(const std::string& path, FileInfo& info);
bool handleInfo(Handle handle, FileInfo& info);
// What the entry `name` of an open folder leads to (see openInFolder).
bool infoInFolder(Handle folder, const std::string& name, const std::string& path, FileInfo& info);

enum class OpenWait {
    Yes,  // as usual
    No,   // a FIFO or a device is opened without waiting for its other end
};

// Opens a file for reading, never a folder (that gives EISDIR).
Handle openForReading(const std::string& path, OpenWait wait = OpenWait::Yes);
// The same by its name in a folder already open (`folder` from
// FolderReading::keep), sparing the system the lookup of the whole path;
// `path` is the whole path, for systems that cannot open by name alone.
Handle openInFolder(Handle folder, const std::string& name, const std::string& path);
// A new file only this process can use, in the temporary folder; removed
// when it is closed (at once where the system allows).
Handle openTemporaryFile();
void close(Handle handle);

// Up to `size` bytes; 0 at the end, -1 on failure. An interrupted read is
// tried again.
std::int64_t read(Handle handle, void* to, std::size_t size);
// The same at `offset`, leaving the position alone.
std::int64_t readAt(Handle handle, void* to, std::size_t size, std::uint64_t offset);
// The number of bytes written (some, on success), or -1.
std::int64_t write(Handle handle, const void* from, std::size_t size);
bool seek(Handle handle, std::uint64_t offset);
// The position of a file, or -1.
std::int64_t position(Handle handle);

// True for a regular file on disk: reading it never waits.
bool isFile(Handle handle);

// The most files a process may keep open, when the system says.
std::uint64_t mostOpenFiles();

}  // namespace corvina::os

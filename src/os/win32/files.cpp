// The Win32 side of files.h: W functions on "\\?\" paths, binary always
// (a handle knows no text mode).

#include "files.h"

#include <windows.h>

#include <atomic>
#include <cerrno>
#include <cstdint>

#include "text.h"

namespace corvina::os {

namespace {

HANDLE native(Handle handle) {
    return reinterpret_cast<HANDLE>(handle);
}

Handle ours(HANDLE handle) {
    return handle == INVALID_HANDLE_VALUE ? kNoHandle : reinterpret_cast<Handle>(handle);
}

void describe(const BY_HANDLE_FILE_INFORMATION& found, FileInfo& info) {
    const DWORD a = found.dwFileAttributes;
    info.kind = (a & FILE_ATTRIBUTE_DIRECTORY) != 0 ? Kind::Folder : Kind::File;
    info.size = info.kind == Kind::File
                    ? (std::uint64_t{found.nFileSizeHigh} << 32) | found.nFileSizeLow
                    : 0;
    info.readOnly = (a & FILE_ATTRIBUTE_READONLY) != 0;
    info.hidden = (a & FILE_ATTRIBUTE_HIDDEN) != 0;
    // A folder is known by its volume and file index: there is no inode.
    info.volume = found.dwVolumeSerialNumber;
    info.index = (std::uint64_t{found.nFileIndexHigh} << 32) | found.nFileIndexLow;
}

// Opens what the path leads to, a folder too, for its information only.
HANDLE openToAsk(const std::string& path, DWORD flags = 0) {
    return CreateFileW(win32::longPath(path).c_str(), FILE_READ_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
}

}  // namespace

bool handleInfo(Handle handle, FileInfo& info) {
    info = {};
    const DWORD type = GetFileType(native(handle));
    if (type != FILE_TYPE_DISK) {
        if (type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR) {
            win32::setErrnoFromSystem();
            return false;
        }
        info.kind = Kind::Other;
        return true;
    }
    BY_HANDLE_FILE_INFORMATION found;
    if (!GetFileInformationByHandle(native(handle), &found)) {
        win32::setErrnoFromSystem();
        return false;
    }
    describe(found, info);
    return true;
}

bool pathInfo(const std::string& path, FileInfo& info) {
    const HANDLE h = openToAsk(path);
    if (h == INVALID_HANDLE_VALUE) {
        win32::setErrnoFromSystem();
        return false;
    }
    const bool known = handleInfo(ours(h), info);
    CloseHandle(h);
    return known;
}

bool linkInfo(const std::string& path, FileInfo& info) {
    const DWORD own = GetFileAttributesW(win32::longPath(path).c_str());
    if (own == INVALID_FILE_ATTRIBUTES) {
        win32::setErrnoFromSystem();
        return false;
    }
    if (!pathInfo(path, info))
        info = {};  // a link that leads nowhere: only its own marks
    info.link = (own & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    info.hidden = (own & FILE_ATTRIBUTE_HIDDEN) != 0;
    return true;
}

bool infoInFolder(Handle, const std::string&, const std::string& path, FileInfo& info) {
    return pathInfo(path, info);
}

Handle openForReading(const std::string& path, OpenWait) {
    // Backup semantics open a folder as well, so that it is reported as a
    // folder (EISDIR) as on POSIX, not as a refusal (EACCES).
    const HANDLE h = CreateFileW(win32::longPath(path).c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        win32::setErrnoFromSystem();
        return kNoHandle;
    }
    FileInfo info;
    if (!handleInfo(ours(h), info) || info.kind == Kind::Folder) {
        const int error = info.kind == Kind::Folder ? EISDIR : errno;
        CloseHandle(h);
        errno = error;
        return kNoHandle;
    }
    return ours(h);
}

Handle openInFolder(Handle, const std::string&, const std::string& path) {
    return openForReading(path);
}

Handle openTemporaryFile() {
    static std::atomic<unsigned> made{0};
    wchar_t folder[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, folder);
    if (n == 0 || n > MAX_PATH) {
        win32::setErrnoFromSystem();
        return kNoHandle;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::wstring path = std::wstring(folder) + L"corvina-stream-" +
                                  std::to_wstring(GetCurrentProcessId()) + L"-" +
                                  std::to_wstring(made++) + L".tmp";
        // Writes always go to the end, so a read at an offset in between
        // cannot move where the next write lands.
        const HANDLE h =
            CreateFileW(path.c_str(), GENERIC_READ | FILE_APPEND_DATA, 0, nullptr, CREATE_NEW,
                        FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (h != INVALID_HANDLE_VALUE)
            return ours(h);
        if (GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    win32::setErrnoFromSystem();
    return kNoHandle;
}

void close(Handle handle) {
    if (handle != kNoHandle)
        CloseHandle(native(handle));
}

namespace {

// Reads take at most this much at once: ReadFile counts in 32 bits.
constexpr std::size_t kMostAtOnce = std::size_t{1} << 30;

std::int64_t finishRead(BOOL done, DWORD got) {
    if (done)
        return got;
    const DWORD code = GetLastError();
    // The writer of a pipe went away, or the end of a file: the end.
    if (code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF)
        return 0;
    errno = win32::errorFromSystem(code);
    return -1;
}

}  // namespace

std::int64_t read(Handle handle, void* to, std::size_t size) {
    DWORD got = 0;
    const BOOL done = ReadFile(native(handle), to, static_cast<DWORD>(std::min(size, kMostAtOnce)),
                               &got, nullptr);
    return finishRead(done, got);
}

std::int64_t readAt(Handle handle, void* to, std::size_t size, std::uint64_t offset) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    const BOOL done =
        ReadFile(native(handle), to, static_cast<DWORD>(std::min(size, kMostAtOnce)), &got, &at);
    return finishRead(done, got);
}

std::int64_t write(Handle handle, const void* from, std::size_t size) {
    DWORD wrote = 0;
    if (!WriteFile(native(handle), from, static_cast<DWORD>(std::min(size, kMostAtOnce)), &wrote,
                   nullptr)) {
        win32::setErrnoFromSystem();
        return -1;
    }
    return wrote;
}

bool seek(Handle handle, std::uint64_t offset) {
    LARGE_INTEGER to;
    to.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(native(handle), to, nullptr, FILE_BEGIN)) {
        win32::setErrnoFromSystem();
        return false;
    }
    return true;
}

std::int64_t position(Handle handle) {
    LARGE_INTEGER none{}, at{};
    if (!SetFilePointerEx(native(handle), none, &at, FILE_CURRENT)) {
        win32::setErrnoFromSystem();
        return -1;
    }
    return at.QuadPart;
}

bool isFile(Handle handle) {
    FileInfo info;
    return handleInfo(handle, info) && info.kind == Kind::File;
}

std::uint64_t mostOpenFiles() {
    // Handles have no small limit there.
    return UINT64_MAX;
}

}  // namespace corvina::os

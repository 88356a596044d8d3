/*
 * Converts text between UTF-8 and the UTF-16 that the W functions take, turns any path into an
 * absolute "\\?\" long path, and maps the system's error codes onto C error numbers. The other
 * Win32 files reach the system through these: paths through longPath, names and messages through
 * wide and utf8, and failures through setErrnoFromSystem. A code with no C number becomes
 * kSystemErrorBase plus the code, which the error category in errors.cpp words with
 * FormatMessageW.
 */
#include "text.h"

#include <windows.h>

#include <cerrno>

#include "files.h"

namespace corvina::os::win32 {

// The first call only measures and the second converts into a buffer of that size. An empty input
// returns early, since a length of 0 makes the call fail.
std::wstring wide(std::string_view utf8) {
    if (utf8.empty())
        return {};
    const int size = static_cast<int>(utf8.size());
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, out.data(), n);
    return out;
}

std::string utf8(std::wstring_view wide) {
    if (wide.empty())
        return {};
    const int size = static_cast<int>(wide.size());
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, out.data(), n, nullptr, nullptr);
    return out;
}

namespace {

bool isSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

// The first call gives the size with its terminating null, and a successful second call gives the
// length without it, so got < n means success: "a/b" with the current folder "C:\work" becomes
// "C:\work\a\b". On any failure the path is kept as given.
std::wstring absolute(const std::wstring& path) {
    const DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (n == 0)
        return path;
    std::wstring out(n, L'\0');
    const DWORD got = GetFullPathNameW(path.c_str(), n, out.data(), nullptr);
    out.resize(got < n ? got : 0);
    return out.empty() ? path : out;
}

}  // namespace

// A path that already starts with "\\?\" is returned untouched, because the system does not
// normalise such paths. Otherwise "C:/tree/" becomes "C:\tree\", then an absolute path, then loses
// its trailing separator, giving "\\?\C:\tree". A share such as "\\server\share\x" becomes
// "\\?\UNC\server\share\x".
std::wstring longPath(const std::string& path) {
    std::wstring w = wide(path);
    if (w.starts_with(LR"(\\?\)"))
        return w;
    for (wchar_t& c : w)
        if (c == L'/')
            c = L'\\';
    w = absolute(w);
    // "C:\" keeps its separator; "C:\tree\" does not need it.
    while (w.size() > 3 && isSeparator(w.back()))
        w.pop_back();
    if (w.starts_with(LR"(\\)"))
        return LR"(\\?\UNC\)" + w.substr(2);
    return LR"(\\?\)" + w;
}

int errorFromSystem(unsigned long code) {
    switch (code) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return EACCES;
        case ERROR_DIRECTORY:
            return ENOTDIR;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        // A pipe whose reader has gone: closing (no data), or closed.
        case ERROR_BROKEN_PIPE:
        case ERROR_NO_DATA:
        case ERROR_PIPE_NOT_CONNECTED:
            return EPIPE;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_TOO_MANY_OPEN_FILES:
            return EMFILE;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        case ERROR_INVALID_HANDLE:
            return EBADF;
        case ERROR_CANT_RESOLVE_FILENAME:
            return ELOOP;
        case ERROR_INVALID_PARAMETER:
        case ERROR_NEGATIVE_SEEK:
            return EINVAL;
        case ERROR_CRC:
        case ERROR_READ_FAULT:
        case ERROR_WRITE_FAULT:
            return EIO;
        // Any code not listed keeps its own value above kSystemErrorBase, so that it is reported
        // in the system's words.
        default:
            return kSystemErrorBase + static_cast<int>(code);
    }
}

// Reads GetLastError, so it must come straight after the failing call, before another call can
// replace the code.
void setErrnoFromSystem() {
    errno = errorFromSystem(GetLastError());
}

}  // namespace corvina::os::win32

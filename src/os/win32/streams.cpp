// The Win32 side of streams.h.

#include "streams.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>

#include "text.h"

namespace corvina::os {

Handle standardHandle(Stream stream) {
    const DWORD which = stream == Stream::Input    ? STD_INPUT_HANDLE
                        : stream == Stream::Output ? STD_OUTPUT_HANDLE
                                                   : STD_ERROR_HANDLE;
    const HANDLE h = GetStdHandle(which);
    return h == nullptr || h == INVALID_HANDLE_VALUE ? kNoHandle : reinterpret_cast<Handle>(h);
}

bool isConsole(Stream stream) {
    DWORD mode = 0;
    return GetConsoleMode(reinterpret_cast<HANDLE>(standardHandle(stream)), &mode) != 0;
}

namespace {

// A console shows characters, not bytes: UTF-8 goes to it as UTF-16, so
// that every character shows whatever the console's code page. A
// character cut between two writes waits for the next.
bool writeToConsole(HANDLE console, std::string_view utf8) {
    const std::wstring text = win32::wide(utf8);
    std::size_t done = 0;
    while (done < text.size()) {
        DWORD wrote = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 1 << 14));
        if (!WriteConsoleW(console, text.data() + done, want, &wrote, nullptr) || wrote == 0) {
            win32::setErrnoFromSystem();
            return false;
        }
        done += wrote;
    }
    return true;
}

}  // namespace

bool writeAll(Stream stream, std::string_view utf8) {
    if (isConsole(stream))
        return writeToConsole(reinterpret_cast<HANDLE>(standardHandle(stream)), utf8);
    return writeAll(standardHandle(stream), utf8);
}

void prepareStreams() {
    // Bytes in and out as they are, for anything that still goes through
    // the C library's streams.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

// A pipe tells how much it holds; anything else is read as it comes.
int waitForInput(Handle handle, int milliseconds) {
    const HANDLE pipe = reinterpret_cast<HANDLE>(handle);
    if (GetFileType(pipe) != FILE_TYPE_PIPE)
        return 1;
    for (int waited = 0;; waited += 10) {
        DWORD available = 0;
        if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) || available > 0)
            return 1;  // the end, or bytes to read
        if (waited >= milliseconds)
            return 0;
        Sleep(10);
    }
}

}  // namespace corvina::os

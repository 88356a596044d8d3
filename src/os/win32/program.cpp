// The Win32 side of program.h.

#include "program.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "text.h"

namespace corvina::os {

// The arguments are taken from the process's own UTF-16 command line rather than from argv, and
// are turned into UTF-8. The first entry, the program's name, is skipped, and a command line that
// cannot be split gives an empty list.
std::vector<std::string> programArguments(int, char**) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; wide != nullptr && i < count; ++i)
        arguments.push_back(win32::utf8(wide[i]));
    LocalFree(wide);
    return arguments;
}

std::string currentFolder() {
    const DWORD size = GetCurrentDirectoryW(0, nullptr);
    if (size == 0)
        return std::string();
    std::wstring folder(size, L'\0');
    // A result that does not fit the measured size (the folder grew between the two calls) gives
    // an empty string.
    const DWORD length = GetCurrentDirectoryW(size, folder.data());
    if (length == 0 || length >= size)
        return std::string();
    folder.resize(length);
    return win32::utf8(folder);
}

}  // namespace corvina::os

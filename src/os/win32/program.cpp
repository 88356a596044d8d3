// The Win32 side of program.h.

#include "program.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "text.h"

namespace corvina::os {

std::vector<std::string> programArguments(int, char**) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; wide != nullptr && i < count; ++i)
        arguments.push_back(win32::utf8(wide[i]));
    LocalFree(wide);
    return arguments;
}

}  // namespace corvina::os

// The POSIX side of program.h.

#include "program.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace corvina::os {

std::vector<std::string> programArguments(int argc, char** argv) {
    // argv[0], the program's name, is skipped when present; argc of 0 gives an empty list.
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

std::string currentFolder() {
    std::string folder(4096, '\0');
    // The buffer doubles on ERANGE, from 4096 to 8192 and so on. Any other error gives an empty
    // string.
    while (::getcwd(folder.data(), folder.size()) == nullptr) {
        if (errno != ERANGE)
            return std::string();
        folder.resize(folder.size() * 2);
    }
    // Trims the buffer to the path's terminating NUL.
    folder.resize(std::strlen(folder.c_str()));
    return folder;
}

}  // namespace corvina::os

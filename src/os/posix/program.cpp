// The POSIX side of program.h.

#include "program.h"

namespace corvina::os {

std::vector<std::string> programArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

}  // namespace corvina::os

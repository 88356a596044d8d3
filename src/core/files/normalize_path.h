#pragma once

#include <string>
#include <string_view>

namespace corvina {

// Cleans a joined path: each doubled separator (the system's: "\" on
// Windows, "/" on POSIX) becomes one, in a single left-to-right pass (so
// three in a row become two), and any run of leading separators becomes
// exactly two on Windows, where a network path begins with two, and one on
// POSIX.
std::string NormalizePath(std::string_view path);

}  // namespace corvina

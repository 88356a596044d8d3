#pragma once

#include <string>
#include <string_view>

namespace corvina {

// Cleans a joined path: each doubled separator becomes one, in a single
// left-to-right pass (so three in a row become two), and any run of leading
// separators becomes exactly one.
std::string NormalizePath(std::string_view path);

}  // namespace corvina

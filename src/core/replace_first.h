#pragma once

#include <string>
#include <string_view>

namespace corvina {

// `source` with the first exact (case-sensitive) occurrence of `find`
// replaced by `replacement`; `source` unchanged when `find` does not occur.
std::string ReplaceFirst(std::string_view source, std::string_view find,
                         std::string_view replacement);

}  // namespace corvina

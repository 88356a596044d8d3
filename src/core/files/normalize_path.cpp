#include "files/normalize_path.h"

#include "files.h"

namespace corvina {

namespace {

using os::kSeparator;
// A path that begins with separators keeps this many: on Windows the two of
// a network path ("\\server\share"), on POSIX the one of the root.
#ifdef _WIN32
constexpr std::size_t kLeading = 2;
#else
constexpr std::size_t kLeading = 1;
#endif

std::string collapseDoubled(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        out += s[i];
        if (s[i] == kSeparator && i + 1 < s.size() && s[i + 1] == kSeparator)
            ++i;
    }
    return out;
}

}  // namespace

std::string NormalizePath(std::string_view path) {
    if (path.empty() || path[0] != kSeparator)
        return collapseDoubled(path);
    std::size_t rest = path.find_first_not_of(kSeparator);
    if (rest == std::string_view::npos)
        rest = path.size();
    std::string out(kLeading, kSeparator);
    out.append(collapseDoubled(path.substr(rest)));
    return out;
}

}  // namespace corvina

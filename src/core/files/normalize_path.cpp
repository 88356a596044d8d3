#include "files/normalize_path.h"

namespace corvina {

namespace {

constexpr char kSeparator = '/';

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
    std::string out(1, kSeparator);
    out.append(collapseDoubled(path.substr(rest)));
    return out;
}

}  // namespace corvina

#pragma once
// The oracle's one step: the pair tests cut out each matched stretch with
// it and start again from the beginning, the slow way the engine must agree
// with.

#include <string>
#include <string_view>

namespace corvina {

// `source` with the first exact (case-sensitive) occurrence of `find`
// replaced by `replacement`; `source` unchanged when `find` does not occur.
inline std::string ReplaceFirst(std::string_view source, std::string_view find,
                                std::string_view replacement) {
    const std::size_t at = source.find(find);
    if (at == std::string_view::npos)
        return std::string(source);
    std::string out(source.substr(0, at));
    out.append(replacement);
    out.append(source.substr(at + find.size()));
    return out;
}

}  // namespace corvina

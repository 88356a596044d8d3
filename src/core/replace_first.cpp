/*
 * Copies the source with its first occurrence of find replaced; an empty find occurs at 0, so the
 * replacement goes in front.
 */
#include "replace_first.h"

namespace corvina {

std::string ReplaceFirst(std::string_view source, std::string_view find,
                         std::string_view replacement) {
    std::size_t at = source.find(find);
    if (at == std::string_view::npos)
        return std::string(source);
    std::string out(source.substr(0, at));
    out.append(replacement);
    out.append(source.substr(at + find.size()));
    return out;
}

}  // namespace corvina

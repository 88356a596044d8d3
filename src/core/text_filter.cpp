/*
 * Answers the remove commands' filter test by lower-casing both the filter and each entry through
 * one routine and searching the byte results; the filter is lowered once, when the object is made,
 * and each entry anew on each call.
 */
#include "text_filter.h"

#include <locale.h>
#include <wctype.h>

#include "code_page.h"

namespace corvina {

namespace {

char32_t lowerCase(char32_t c) {
    // Unicode's simple lower-case mapping, independent of the user's locale.
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (utf8 != static_cast<locale_t>(0))
        return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), utf8));
    return (c >= U'A' && c <= U'Z') ? c + 32 : c;
}

}  // namespace

void appendLowerCase(std::string_view utf8, std::string& out) {
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const auto byte = static_cast<unsigned char>(utf8[pos]);
        if (byte < 0x80) {
            // Most entries are plain ASCII: no call per letter.
            out += static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + 32 : byte);
            ++pos;
            continue;
        }
        const std::size_t start = pos;
        if (auto c = nextUtf8(utf8, pos)) {
            // A bad byte is copied alone and the scan goes on from the next byte, so 0xC3 followed
            // by 'A' gives 0xC3 then 'a'.
            appendUtf8(lowerCase(*c), out);
        } else {
            out += utf8[start];
            pos = start + 1;
        }
    }
}

TextFilter::TextFilter(std::string_view utf8) {
    appendLowerCase(utf8, lowered_);
}

bool TextFilter::foundIn(std::string_view utf8) const {
    scratch_.clear();
    appendLowerCase(utf8, scratch_);
    // An empty filter is found at position 0, so it matches every entry.
    return scratch_.find(lowered_) != std::string::npos;
}

}  // namespace corvina

#include "text/text_filter.h"

#include "text/code_page.h"
#include "text/unicode_case.h"

namespace corvina {

void appendCaseKeys(std::string_view utf8, std::string& out) {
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
            appendUtf8(caseKey(*c), out);
        } else {
            out += utf8[start];
            pos = start + 1;
        }
    }
}

TextFilter::TextFilter(std::string_view utf8) {
    appendCaseKeys(utf8, keys_);
}

bool TextFilter::foundIn(std::string_view utf8) const {
    scratch_.clear();
    appendCaseKeys(utf8, scratch_);
    return scratch_.find(keys_) != std::string::npos;
}

}  // namespace corvina

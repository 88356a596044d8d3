#include "text/text_filter.h"

#include <algorithm>

#include "text/code_page.h"
#include "text/unicode_case.h"
#include "text/unicode_text.h"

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
    asciiKeys_ = isAscii(keys_);
    if (!asciiKeys_)
        return;
    for (const char key : keys_) {
        for (const char32_t form : formsWithCaseKey(static_cast<unsigned char>(key))) {
            if (form < 0x80)
                continue;
            std::string bytes;
            appendUtf8(form, bytes);
            if (std::find(wideForms_.begin(), wideForms_.end(), bytes) == wideForms_.end())
                wideForms_.push_back(std::move(bytes));
        }
    }
}

bool TextFilter::foundFolded(std::string_view utf8) const {
    // A match of ASCII keys is a run of ASCII bytes in the entry: the bytes
    // of a longer UTF-8 sequence, and bytes that are no character, are all
    // beyond ASCII, and kept here as they are.
    scratch_.resize(utf8.size());
    char* out = scratch_.data();
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        out[i] =
            static_cast<char>(static_cast<unsigned char>(byte - 'A') < 26 ? byte | 0x20 : byte);
    }
    return scratch_.find(keys_) != std::string::npos;
}

bool TextFilter::holdsWideForm(std::string_view utf8) const {
    // UTF-8 is read strictly (no overlong forms), so a character is in the
    // entry only as its own bytes.
    return std::any_of(wideForms_.begin(), wideForms_.end(),
                       [&](const std::string& form) { return utf8.find(form) != utf8.npos; });
}

bool TextFilter::foundIn(std::string_view utf8) const {
    if (asciiKeys_) {
        if (foundFolded(utf8))
            return true;
        if (!holdsWideForm(utf8))
            return false;
    }
    scratch_.clear();
    appendCaseKeys(utf8, scratch_);
    return scratch_.find(keys_) != std::string::npos;
}

}  // namespace corvina

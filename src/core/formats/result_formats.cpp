/*
 * Turns results into the bytes they leave the program as: a code-page encoder built once from the
 * page's byte-to-character map, the separators of the two saved forms, and clipboard rows padded
 * to column widths measured in characters. Each row is appended after the previous one, so the
 * same output string collects a whole copy.
 */
#include "formats/result_formats.h"

#include <algorithm>

#include "text/code_page.h"

namespace corvina {

// Characters below kLow index low_ directly, with their byte or -1; all others go to high_ as
// (character, byte) pairs.
CodePageEncoder::CodePageEncoder(const CodePage& page) {
    low_.fill(-1);
    for (int b = 0; b < 256; ++b) {
        const char32_t c = page.toUnicode(static_cast<std::uint8_t>(b));
        if (c < kLow)
            low_[c] = static_cast<std::int16_t>(b);
        else
            high_.emplace_back(c, static_cast<std::uint8_t>(b));
    }
    // Sorted so that append can binary-search high_ with lower_bound.
    std::sort(high_.begin(), high_.end());
}

void CodePageEncoder::append(std::string_view utf8, std::string& out) const {
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const auto byte = static_cast<unsigned char>(utf8[pos]);
        int mapped = -1;
        if (byte < 0x80) {
            mapped = low_[byte];
            ++pos;
        } else if (auto c = nextUtf8(utf8, pos)) {
            if (*c < kLow) {
                mapped = low_[*c];
            } else {
                auto it = std::lower_bound(high_.begin(), high_.end(),
                                           std::pair<char32_t, std::uint8_t>(*c, 0));
                if (it != high_.end() && it->first == *c)
                    mapped = it->second;
            }
        } else {
            // A byte that does not begin a readable character is skipped alone and, with mapped
            // still -1, written as '?'.
            ++pos;
        }
        // One output byte per input character.
        out += mapped < 0 ? '?' : static_cast<char>(mapped);
    }
}

void appendSavedResult(std::string& out, std::string_view bytes, SaveForm form) {
    out.append(bytes);
    out.append(form == SaveForm::OnePerLine ? "\r\n" : ",");
}

std::string_view savedEnding(SaveForm form) {
    return form == SaveForm::OnePerLine ? std::string_view() : std::string_view("\r\n");
}

std::size_t characterCount(std::string_view utf8) {
    // Every byte but the continuation bytes starts a character.
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

void appendCopiedRow(std::string& out, const std::vector<std::string_view>& cells,
                     const std::vector<std::size_t>& widths) {
    const std::size_t lineStart = out.size();
    for (std::size_t k = 0; k < cells.size(); ++k) {
        out.append(cells[k]);
        const std::size_t length = characterCount(cells[k]);
        const std::size_t width = k < widths.size() ? widths[k] : 0;
        // Cell "ab" at width 5 gets 3 spaces.
        if (width >= length)
            out.append(width - length, ' ');
        if (k + 1 < cells.size())
            out += '\t';
    }
    // Trimming stops at lineStart, so earlier rows in out stay as they are.
    std::size_t end = out.size();
    while (end > lineStart && out[end - 1] == ' ')
        --end;
    out.resize(end);
    out.append("\r\n");
}

}  // namespace corvina

/*
 * Prepares one run's markers x and y once, in each form a file may be searched in: code-page bytes
 * folded by the page's own table, UTF-8 of ASCII alone folded by asciiFold, and Unicode characters
 * matched by case key. A form's finder is built only when both markers convert to it and neither
 * is empty; otherwise it stays absent. A last check records whether ASCII-only text finds the same
 * in UTF-8 as in the code page.
 */
#include "search/search_markers.h"

#include "text/unicode_case.h"
#include "text/unicode_text.h"

namespace corvina {

const FoldTable& asciiFold() {
    // Built on first use; a function-local static is initialised once, even when several threads
    // call at the same time.
    static const FoldTable table = [] {
        FoldTable t{};
        for (int b = 0; b < 256; ++b)
            t[b] = static_cast<std::uint8_t>(b >= 'A' && b <= 'Z' ? b + 32 : b);
        return t;
    }();
    return table;
}

std::optional<std::string> asciiMarker(std::string_view typed) {
    std::string out;
    std::size_t pos = 0;
    while (pos < typed.size()) {
        std::optional<char32_t> c = nextUtf8(typed, pos);
        if (!c)
            return std::nullopt;
        const char32_t key = caseKey(*c);
        // One character whose case key lies outside ASCII can match nothing in ASCII text, so the
        // whole marker is dropped rather than shortened.
        if (key >= 0x80)
            return std::nullopt;
        out += static_cast<char>(key);
    }
    return out;
}

namespace {

// Each character is ASCII, or can match no ASCII letter either way (the
// case key of the Kelvin sign is k; no letter of a code page folds to ASCII).
bool asciiSafeIn(const CodePage& page, std::string_view typed) {
    std::size_t pos = 0;
    while (pos < typed.size()) {
        const std::optional<char32_t> c = nextUtf8(typed, pos);
        if (!c)
            return false;
        if (*c < 0x80)
            continue;
        if (caseKey(*c) < 0x80)
            return false;
        std::string one;
        appendUtf8(*c, one);
        const std::optional<std::string> inPage = page.encode(one);
        if (inPage && inPage->size() == 1 &&
            page.fold()[static_cast<unsigned char>((*inPage)[0])] < 0x80) {
            return false;
        }
    }
    return true;
}

}  // namespace

SearchMarkers::SearchMarkers(const EncodingChoice& choice, std::string x, std::string y)
    : choice_(choice), x_(std::move(x)), y_(std::move(y)) {
    const CodePage& page = choice_.page();
    const std::optional<std::string> px = page.encode(x_), py = page.encode(y_);
    if (px && py && !px->empty() && !py->empty())
        page_.emplace(*px, *py, page.fold());
    const std::optional<std::string> ax = asciiMarker(x_), ay = asciiMarker(y_);
    if (ax && ay && !ax->empty() && !ay->empty())
        ascii_.emplace(*ax, *ay, asciiFold());
    if (isValidUtf8(x_) && isValidUtf8(y_) && !x_.empty() && !y_.empty())
        characters_.emplace(x_, y_, unicodeCase);
    asciiSafe_ = asciiSafeIn(page, x_) && asciiSafeIn(page, y_);
}

}  // namespace corvina

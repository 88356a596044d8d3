/*
 * Turns result bytes into text other programs parse: CSV fields, base64, JSON strings and UTF-8.
 * needsQuotes and skipPlainJson look at sixteen bytes a step with SSE2 where the build has it,
 * then finish byte by byte. appendCsvField and appendJsonText use these scans to copy plain text
 * untouched and escape only where a hit is found. appendJsonText steps down from a plain copy, to
 * an escaped string for valid UTF-8, to a {"bytes":...} object in base64 for anything else.
 */
#include "formats/record_formats.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/code_page.h"
#include "text/unicode_text.h"

namespace corvina {

namespace {

// A comma, a quote, CR or LF: a field holding one is quoted. Sixteen bytes
// a step (find_first_of would look each byte up in the set in turn).
bool needsQuotes(std::string_view text) {
    const char* p = text.data();
    const std::size_t n = text.size();
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i comma = _mm_set1_epi8(','), quote = _mm_set1_epi8('"');
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, comma), _mm_cmpeq_epi8(v, quote)),
                                         _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)));
        // Any set bit means one of the sixteen bytes is a comma, quote, CR or LF; which one does
        // not matter here.
        if (_mm_movemask_epi8(hit) != 0)
            return true;
    }
#endif
    // The bytes left after the last whole sixteen, or every byte when SSE2 is absent.
    for (; i < n; ++i) {
        const char c = p[i];
        if (c == ',' || c == '"' || c == '\r' || c == '\n')
            return true;
    }
    return false;
}

}  // namespace

void appendCsvField(std::string& out, std::string_view text) {
    if (!needsQuotes(text)) {
        out.append(text);
        return;
    }
    out += '"';
    for (std::size_t from = 0;;) {
        const std::size_t quote = text.find('"', from);
        // On the last pass quote is npos, so quote - from is huge and substr takes the rest of
        // text; for a"b the output is "a""b".
        out.append(text.substr(from, quote - from));
        if (quote == std::string_view::npos)
            break;
        out.append("\"\"");
        from = quote + 1;
    }
    out += '"';
}

void appendBase64(std::string& out, std::string_view bytes) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Three bytes make 24 bits, cut into four six-bit indexes into kDigits: "Man" is 0x4D616E,
        // giving TWFu.
        const unsigned v = (p[i] << 16) | (p[i + 1] << 8) | p[i + 2];
        out += kDigits[v >> 18];
        out += kDigits[(v >> 12) & 63];
        out += kDigits[(v >> 6) & 63];
        out += kDigits[v & 63];
    }
    const std::size_t left = bytes.size() - i;
    if (left == 0)
        return;
    // One or two bytes left are padded with zero bits: "M" gives 0x4D0000, so TQ then "=="; two
    // bytes give three digits and one "=".
    const unsigned v = (p[i] << 16) | (left == 2 ? p[i + 1] << 8 : 0);
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += left == 2 ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
}

namespace {

// Where the first byte at or after i lies that a JSON string must escape
// (a quote, a backslash, a control character), or the end; sixteen bytes a
// step.
// With `ascii`, also at the first byte that is not ASCII.
std::size_t skipPlainJson(std::string_view text, std::size_t i, bool ascii = false) {
    const char* p = text.data();
    const std::size_t n = text.size();
#if defined(__SSE2__)
    // With `ascii`, the sign-bit mask of v (bytes at 0x80 or above) counts as hits too; otherwise
    // those bits are masked away.
    const int high = ascii ? 0xFFFF : 0;
    const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\');
    const __m128i space = _mm_set1_epi8(0x20), flip = _mm_set1_epi8(static_cast<char>(0x80));
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        // Unsigned v < 0x20, as a signed comparison of both with the top bit flipped.
        const __m128i control = _mm_cmplt_epi8(_mm_xor_si128(v, flip), _mm_xor_si128(space, flip));
        const __m128i hit = _mm_or_si128(
            control, _mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)));
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hit) |
                                                (_mm_movemask_epi8(v) & high));
        if (mask != 0)
            return i + static_cast<std::size_t>(__builtin_ctz(mask));
    }
#endif
    for (; i < n; ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        if (c < 0x20 || c == '"' || c == '\\' || (ascii && c >= 0x80))
            return i;
    }
    return n;
}

void appendJsonString(std::string& out, std::string_view utf8) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    std::size_t plain = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // `plain` marks where the unescaped run began; each escape first copies that run, so a"b
        // becomes "a\"b".
        i = skipPlainJson(utf8, i);
        if (i == utf8.size())
            break;
        const auto c = static_cast<unsigned char>(utf8[i]);
        out.append(utf8.substr(plain, i - plain));
        plain = i + 1;
        switch (c) {
            case '"':
                out.append("\\\"");
                break;
            case '\\':
                out.append("\\\\");
                break;
            case '\n':
                out.append("\\n");
                break;
            case '\r':
                out.append("\\r");
                break;
            case '\t':
                out.append("\\t");
                break;
            default:
                out.append("\\u00");
                out += kHex[c >> 4];
                out += kHex[c & 15];
        }
    }
    out.append(utf8.substr(plain));
    out += '"';
}

}  // namespace

void appendJsonText(std::string& out, std::string_view bytes) {
    // Most results are ASCII with nothing to escape: one pass decides.
    if (skipPlainJson(bytes, 0, true) == bytes.size()) {
        out += '"';
        out.append(bytes);
        out += '"';
        return;
    }
    if (isValidUtf8(bytes)) {
        appendJsonString(out, bytes);
        return;
    }
    out.append("{\"bytes\":\"");
    appendBase64(out, bytes);
    out.append("\"}");
}

bool appendResultUtf8(std::string& out, std::string_view bytes, const FileEncoding& encoding) {
    // A code page gives a character for every byte, so this branch always returns true.
    if (!encoding.unicode()) {
        const CodePage& page = encoding.page != nullptr ? *encoding.page : CodePage::standard();
        page.decodeAppend(bytes, out);
        return true;
    }
    if (isValidUtf8(bytes)) {
        out.append(bytes);
        return true;
    }
    // Bytes that are not valid UTF-8 are shown through the display form, and false tells the
    // caller that not every byte was a character.
    appendDisplayUtf8(toInternal(bytes, UnicodeForm::Utf8), out);
    return false;
}

}  // namespace corvina

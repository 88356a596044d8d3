/*
 * Appends record fields to an output string as CSV fields, base64 and JSON strings, and turns a
 * result's bytes into UTF-8 by its file's encoding. CSV fields are quoted only when they need it,
 * and a quote inside is doubled. JSON text that is not valid UTF-8 cannot be a string, so it
 * becomes an object holding its bytes in base64. appendResultUtf8 decodes code-page text through
 * its page, passes valid UTF-8 through, and otherwise goes by way of the internal form.
 */
#include "record_formats.h"

#include "code_page.h"
#include "unicode_text.h"

namespace corvina {

void appendCsvField(std::string& out, std::string_view text) {
    // A field with none of the comma, quote, CR or LF is written bare; any one of them makes the
    // whole field quoted.
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        out.append(text);
        return;
    }
    out += '"';
    // Each pass copies up to the next quote and doubles it, so a"b becomes "a""b". When no quote
    // is left, quote - from with npos makes substr take the rest.
    for (std::size_t from = 0;;) {
        const std::size_t quote = text.find('"', from);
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
    // Each three bytes make a 24-bit group that gives four six-bit digits; e.g. "Man" (0x4D616E)
    // gives TWFu.
    for (; i + 3 <= bytes.size(); i += 3) {
        const unsigned v = (p[i] << 16) | (p[i + 1] << 8) | p[i + 2];
        out += kDigits[v >> 18];
        out += kDigits[(v >> 12) & 63];
        out += kDigits[(v >> 6) & 63];
        out += kDigits[v & 63];
    }
    const std::size_t left = bytes.size() - i;
    if (left == 0)
        return;
    // One or two bytes are left and fill the top of a group: one byte gives two digits and "==",
    // two bytes give three digits and "=".
    const unsigned v = (p[i] << 16) | (left == 2 ? p[i + 1] << 8 : 0);
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += left == 2 ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
}

namespace {

// Copies runs of plain bytes whole and escapes only control bytes, the quote and the backslash;
// bytes from 0x80 up pass unchanged.
void appendJsonString(std::string& out, std::string_view utf8) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    std::size_t plain = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        // plain marks where the run not yet copied begins; it is flushed before each escape and
        // once more after the loop.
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
    if (isValidUtf8(bytes)) {
        appendJsonString(out, bytes);
        return;
    }
    out.append("{\"bytes\":\"");
    appendBase64(out, bytes);
    out.append("\"}");
}

bool appendResultUtf8(std::string& out, std::string_view bytes, const FileEncoding& encoding) {
    if (!encoding.unicode()) {
        // Code-page text always decodes, so true is given; a null page means the standard code
        // page.
        const CodePage& page = encoding.page != nullptr ? *encoding.page : CodePage::standard();
        page.decodeAppend(bytes, out);
        return true;
    }
    if (isValidUtf8(bytes)) {
        out.append(bytes);
        return true;
    }
    appendDisplayUtf8(toInternal(bytes, UnicodeForm::Utf8), out);
    // false tells the caller the bytes were not valid UTF-8 and went through the internal form.
    return false;
}

}  // namespace corvina

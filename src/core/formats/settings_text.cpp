/*
 * Parses the settings text into a SectionIndex of byte offsets for one section's keys, and turns a
 * change of one value into an Edit, which replaces one byte range. scan fills the index, editFor
 * or appendFor plan the edit from it, and edited applies the edit to the text. The index is then
 * refreshed by scanning the new text from the edit's rescanFrom, so an edit only fits the text its
 * index was scanned from. escaped and unescaped keep every value on one line.
 */
#include "formats/settings_text.h"

#include <cstring>

namespace corvina::settings {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// The section a "[name]" line opens, or false for any other line (a line
// that starts with "[" but has no "]" opens nothing).
bool sectionHeader(std::string_view line, std::string_view& name) {
    if (line.empty() || line.front() != '[')
        return false;
    const std::size_t close = line.find(']');
    if (close == std::string_view::npos)
        return false;
    // For "[ Main ] note" this gives "Main": blanks inside the brackets are trimmed and anything
    // after the "]" is ignored.
    name = trimmed(line.substr(1, close - 1));
    return true;
}

}  // namespace

std::string escaped(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    // runStart is the first byte not yet copied, so unescaped runs are appended whole rather than
    // byte by byte.
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        const char* escape = c == '\\'   ? "\\\\"
                             : c == '\n' ? "\\n"
                             : c == '\r' ? "\\r"
                             : c == '\0' ? "\\0"
                                         : nullptr;
        if (escape == nullptr)
            continue;
        out.append(value, runStart, i - runStart);
        out.append(escape, 2);
        runStart = i + 1;
    }
    // Copies the run after the last escaped byte, or the whole value when nothing needed escaping.
    out.append(value, runStart, value.size() - runStart);
    return out;
}

std::string unescaped(std::string_view stored) {
    // Without a backslash the stored text already is the value.
    if (stored.find('\\') == std::string_view::npos)
        return std::string(stored);
    std::string out;
    out.reserve(stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
        char c = stored[i];
        // A backslash as the very last byte is kept as it is, and a backslash before any other
        // byte yields that byte, so \q gives q.
        if (c == '\\' && i + 1 < stored.size()) {
            const char next = stored[++i];
            c = next == 'n' ? '\n' : next == 'r' ? '\r' : next == '0' ? '\0' : next;
        }
        out += c;
    }
    return out;
}

void scan(std::string_view text, std::uint64_t offset, bool inSection, SectionIndex& index) {
    // The lines from `offset` on are read again: what was known of them goes.
    for (auto it = index.values.begin(); it != index.values.end();) {
        // Entries on lines before offset stay, so a rescan from an edited line keeps the keys
        // above it.
        it = it->second.lineBegin >= offset ? index.values.erase(it) : std::next(it);
    }
    std::size_t pos = 0;
    // Checked only at the start of the file, since a rescan starts in the middle.
    if (offset == 0 && text.substr(0, 3) == "\xEF\xBB\xBF")
        pos = 3;  // a byte-order mark left by an editor
    while (pos < text.size()) {
        const char* found =
            static_cast<const char*>(std::memchr(text.data() + pos, '\n', text.size() - pos));
        const std::size_t contentEnd =
            found ? static_cast<std::size_t>(found - text.data()) : text.size();
        const std::size_t lineEnd = found ? contentEnd + 1 : contentEnd;
        std::string_view line = text.substr(pos, contentEnd - pos);
        // A CR before the LF is left out of the line and remembered, so the section header can
        // record "\r\n" as the break for new lines.
        const bool crlf = !line.empty() && line.back() == '\r';
        if (crlf)
            line.remove_suffix(1);
        const std::uint64_t lineBegin = offset + pos;
        pos = lineEnd;

        const std::string_view bare = trimmed(line);
        std::string_view name;
        if (sectionHeader(bare, name)) {
            // Every header either opens or closes the section, and a second header with the
            // section's name reopens it, adding its keys to the same index.
            inSection = name == index.section;
            if (inSection) {
                index.hasSection = true;
                // Until a key line follows, new keys go right after the header.
                index.insertAt = offset + lineEnd;
                // A header on the last line with no line break leaves lineBreak as it was.
                if (found)
                    index.lineBreak = crlf ? "\r\n" : "\n";
            }
            continue;
        }
        if (!inSection || bare.empty() || bare.front() == ';' || bare.front() == '#')
            continue;
        // The "=" is found in the untrimmed line so that the offsets below are file positions. A
        // line starting with "=" has no key.
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos || eq == 0)
            continue;
        const std::string_view key = trimmed(line.substr(0, eq));
        if (key.empty())
            continue;
        // The value is everything after the "=", blanks included: a text
        // that starts or ends with a blank comes back as it was typed.
        StoredValue& stored = index.values[std::string(key)];
        stored.lineBegin = lineBegin;
        stored.valueBegin = lineBegin + eq + 1;
        // valueEnd stops before a trailing CR, so replacing a value keeps the CR LF ending.
        stored.valueEnd = lineBegin + line.size();
        stored.value = unescaped(line.substr(eq + 1));
        // Each key line moves the insertion point to just below it.
        index.insertAt = offset + lineEnd;
    }
    index.inSectionAtEnd = inSection;
    // An empty text from a rescan at the very end keeps the earlier value.
    if (!text.empty())
        index.endsInLineBreak = text.back() == '\n';
    index.size = offset + text.size();
}

bool editFor(const SectionIndex& index, const std::string& key, std::string_view value,
             Edit& edit) {
    const auto it = index.values.find(key);
    if (it != index.values.end()) {
        const StoredValue& stored = it->second;
        // Values are compared unescaped, and an unchanged value makes no edit.
        if (stored.value == value)
            return false;
        // Only the value's bytes are replaced, and the key, any blanks and the line ending stay.
        // For "a=1\n" at offset 10, valueBegin is 12 and valueEnd 13, so storing "22" removes 1
        // byte and inserts 2.
        edit.at = stored.valueBegin;
        edit.removed = stored.valueEnd - stored.valueBegin;
        edit.inserted = escaped(value);
        // Rescanning from this line refreshes this key and shifts the offsets of every later line.
        edit.rescanFrom = stored.lineBegin;
        edit.rescanInSection = true;
        return true;
    }
    if (!index.hasSection) {
        edit = appendFor(index, key, value);
        return true;
    }
    edit.at = index.insertAt;
    edit.removed = 0;
    edit.inserted.clear();
    // At the end of a file whose last line has no break, a break comes first so that the new key
    // gets its own line.
    if (index.insertAt == index.size && !index.endsInLineBreak)
        edit.inserted = index.lineBreak;  // the last line was cut short
    edit.inserted += key + '=' + escaped(value) + index.lineBreak;
    edit.rescanFrom = index.insertAt;
    edit.rescanInSection = true;
    return true;
}

Edit appendFor(const SectionIndex& index, const std::string& key, std::string_view value) {
    Edit edit;
    edit.at = index.size;
    edit.rescanFrom = index.size;
    // The rescan starts at the old end, before any header added here, so it is in the section only
    // if the file already ended inside it.
    edit.rescanInSection = index.inSectionAtEnd;
    if (index.size > 0 && !index.endsInLineBreak)
        edit.inserted = index.lineBreak;
    // When the file ends outside the section, a header for the section is written before the key.
    if (!index.inSectionAtEnd) {
        if (index.size > 0)
            edit.inserted += index.lineBreak;  // a blank line between sections
        edit.inserted += '[' + index.section + ']' + index.lineBreak;
    }
    edit.inserted += key + '=' + escaped(value) + index.lineBreak;
    return edit;
}

std::string edited(std::string_view text, const Edit& edit) {
    std::string out;
    // edit.end() is an offset in the old text, and everything after it is copied unchanged.
    out.reserve(edit.newSize(text.size()));
    out.append(text.substr(0, edit.at));
    out.append(edit.inserted);
    out.append(text.substr(edit.end()));
    return out;
}

}  // namespace corvina::settings

#pragma once
// The text of the settings file: "[Section]" lines and "key=value" lines, of
// which the program owns one section. The file is shared with the maker's
// other programs and with the user's own edits, so every byte outside the
// values of that section is left exactly as it stands: a change of one value
// is one edit of the file's bytes, never a rewrite of what the file says.
//
// A value is stored as typed, in UTF-8; only a backslash, a line feed, a
// carriage return and a NUL are written as \\, \n, \r and \0, so that any
// text fits on one line. When a key stands in the section more than once,
// the last line counts.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace corvina::settings {

std::string escaped(std::string_view value);
std::string unescaped(std::string_view stored);

// One key's line in the file, by byte offsets.
struct StoredValue {
    std::uint64_t lineBegin = 0;
    std::uint64_t valueBegin = 0, valueEnd = 0;  // the stored (escaped) text
    std::string value;                           // unescaped
};

// What the program needs to know of the file to read its section and to
// change one value: where the section's values stand, and how the file ends.
struct SectionIndex {
    std::string section;
    std::map<std::string, StoredValue> values;  // the line that counts, per key
    std::uint64_t size = 0;                     // bytes indexed so far
    // Where a new key joins the section: after its last key line (or its
    // header). Absent while the file holds no such section.
    std::uint64_t insertAt = 0;
    bool hasSection = false;
    bool inSectionAtEnd = false;   // the file's last line belongs to the section
    bool endsInLineBreak = true;   // an empty file counts as ending in one
    std::string lineBreak = "\n";  // as the section's own lines end ("\r\n" in a Windows file)

    explicit SectionIndex(std::string section) : section(std::move(section)) {}
};

// Reads `text`, which stands at byte `offset` of the file and runs to the
// file's end, into `index`. `inSection`: whether the line at `offset` lies
// in the section. Any bytes at all are taken: a line that is neither a
// section nor a key (a note, a truncated or binary file) is passed over.
void scan(std::string_view text, std::uint64_t offset, bool inSection, SectionIndex& index);

// Replace `removed` bytes at `at` with `inserted`. Lines that follow are
// shifted, not changed. The index is brought up to date by scanning the
// file again from `rescanFrom` (a line start, in the section when
// `rescanInSection`) to its new end.
struct Edit {
    std::uint64_t at = 0, removed = 0;
    std::string inserted;
    std::uint64_t rescanFrom = 0;
    bool rescanInSection = false;

    std::uint64_t end() const { return at + removed; }
    std::uint64_t newSize(std::uint64_t size) const { return size - removed + inserted.size(); }
};

// The smallest edit that stores `value` under `key`: its line's value
// replaced, or a new line at the end of the section, or the section added at
// the end of the file. False when the key holds that value already.
bool editFor(const SectionIndex& index, const std::string& key, std::string_view value, Edit& edit);

// The same value as a line added at the very end of the file (under a new
// header unless the file ends inside the section), where it counts over any
// earlier line of the key. For a large file, whose rewrite from the key's
// place on would cost far more than one line.
Edit appendFor(const SectionIndex& index, const std::string& key, std::string_view value);

// `text` with the edit made.
std::string edited(std::string_view text, const Edit& edit);

}  // namespace corvina::settings

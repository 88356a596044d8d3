/*
 * These tests cover reading and editing the "Corvina" section of a settings text. scan fills a
 * SectionIndex with each key's unescaped value and its byte positions. editFor and appendFor turn
 * a key and value into an Edit, and edited applies it to the text. The helper applied checks that
 * rescanning only the tail after an edit leaves the old index equal to a full rescan of the new
 * text. The cases cover which lines count when reading, writes that change only their own value's
 * bytes, and values appended at the end.
 */
#include "formats/settings_text.h"

#include <gtest/gtest.h>

#include <map>

namespace corvina::settings {
namespace {

using Values = std::map<std::string, std::string>;

// Scans from offset 0, outside any section, into a fresh index for the "Corvina" section.
SectionIndex indexOf(std::string_view text) {
    SectionIndex index("Corvina");
    scan(text, 0, false, index);
    return index;
}

// Keeps only key and unescaped value and drops the byte positions, so cases compare what a reader
// would see.
Values valuesOf(std::string_view text) {
    Values out;
    for (const auto& [key, stored] : indexOf(text).values)
        out[key] = stored.value;
    return out;
}

// The edit made, and the index brought up to date the way the store does
// it: scanning again from the edit's line only. It must agree with a scan of
// the whole new text.
std::string applied(std::string_view text, const Edit& edit) {
    const std::string after = edited(text, edit);
    SectionIndex index = indexOf(text);
    // The old index is updated from the tail alone. Passing rescanFrom keeps the recorded
    // positions absolute, and rescanInSection says whether that tail begins inside the section.
    scan(std::string_view(after).substr(edit.rescanFrom), edit.rescanFrom, edit.rescanInSection,
         index);
    // The full scan is the reference, and every field is compared. A later edit relies on the
    // stored offsets, so a wrong position would corrupt the next write even if the values matched.
    const SectionIndex whole = indexOf(after);
    EXPECT_EQ(index.size, whole.size) << after;
    EXPECT_EQ(index.hasSection, whole.hasSection) << after;
    EXPECT_EQ(index.insertAt, whole.insertAt) << after;
    EXPECT_EQ(index.inSectionAtEnd, whole.inSectionAtEnd) << after;
    EXPECT_EQ(index.endsInLineBreak, whole.endsInLineBreak) << after;
    EXPECT_EQ(index.values.size(), whole.values.size()) << after;
    for (const auto& [key, stored] : whole.values) {
        // operator[] adds a default entry for a key the incremental scan missed, so the value
        // comparison below then fails for that key.
        const StoredValue& mine = index.values[key];
        EXPECT_EQ(mine.value, stored.value) << key;
        EXPECT_EQ(mine.lineBegin, stored.lineBegin) << key;
        EXPECT_EQ(mine.valueBegin, stored.valueBegin) << key;
        EXPECT_EQ(mine.valueEnd, stored.valueEnd) << key;
    }
    return after;
}

std::string written(std::string_view text, const std::string& key, std::string_view value) {
    Edit edit;
    // editFor returns false when nothing needs writing, as when the stored value already unescapes
    // to the new one; the text then comes back unchanged.
    if (!editFor(indexOf(text), key, value, edit))
        return std::string(text);
    return applied(text, edit);
}

TEST(SettingsText, EscapingRoundTrips) {
    const std::string value("a\\b\nc\rd", 7);
    const std::string withNul = value + std::string(1, '\0') + "\\n";
    // Each special byte gets its escape: backslash becomes \\, LF becomes \n, CR becomes \r and
    // NUL becomes \0. The literal backslash-n at the end becomes \\n, so it cannot read back as a
    // line break.
    EXPECT_EQ(escaped(withNul), "a\\\\b\\nc\\rd\\0\\\\n");
    EXPECT_EQ(unescaped(escaped(withNul)), withNul);
    // An unknown escape drops its backslash, giving t. A lone backslash at the end is kept as it
    // is.
    EXPECT_EQ(unescaped("\\t\\"), "t\\");  // an unknown escape, a lone backslash at the end
}

TEST(SettingsText, ReadsOnlyTheSectionWhateverElseTheFileHolds) {
    struct Case {
        const char* what;
        std::string text;
        Values want;
    };
    // A later [Corvina] header's line wins. Blanks around header names and keys are trimmed but a
    // value's blanks are kept. Lines that start with ; or #, lines with an empty key, and a last
    // line cut off before its = are skipped.
    const Case cases[] = {
        {"plain", "[Corvina]\nText3=a\nCheck3=1\n", {{"Text3", "a"}, {"Check3", "1"}}},
        {"Windows line ends, blanks kept", "[Corvina]\r\nText3= a b \r\n", {{"Text3", " a b "}}},
        {"byte-order mark", "\xEF\xBB\xBF[Corvina]\nText3=a\n", {{"Text3", "a"}}},
        {"hand-edited",
         "; note\n[Other]\nText3=no\n[ Corvina ]\n  Text3 =x\n#Check3=1\n=y\n",
         {{"Text3", "x"}}},
        {"the last line counts",
         "[Corvina]\nText3=a\n[Other]\n[Corvina]\nText3=b\n",
         {{"Text3", "b"}}},
        {"truncated", "[Corvina]\nText3=abc\nTe", {{"Text3", "abc"}}},
        {"cut inside the header", "[Corv", {}},
        {"no section", "Text3=a\n", {}},
        {"escapes", "[Corvina]\nText3=\\\\n\\0\n", {{"Text3", std::string("\\n\0", 3)}}},
        {"binary around",
         std::string("\x00\xFF[\n[Corvina]\nText3=\x01\n\x00=\x02", 25),
         {{"Text3", "\x01"}, {std::string(1, '\0'), "\x02"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(valuesOf(c.text), c.want) << c.what;
}

// A change touches the bytes of its own value and nothing else: other lines
// keep their escapes, blanks, line ends and order.
TEST(SettingsText, AWriteChangesOnlyItsOwnValue) {
    struct Case {
        const char* what;
        std::string before;
        std::string key, value;
        std::string after;
    };
    // When a key appears twice, only the later line, the one a reader uses, is rewritten. The
    // stored a\tb unescapes to atb, so writing atb changes nothing.
    const Case cases[] = {
        {"replaces in place", "[Other]\nk=a\\tb ;x\n\n[Corvina]\n Text3 = old\nCheck3=0\n", "Text3",
         "new", "[Other]\nk=a\\tb ;x\n\n[Corvina]\n Text3 =new\nCheck3=0\n"},
        {"Windows line ends", "[Corvina]\r\nText3=a\r\n[Other]\r\n", "Text3", "b",
         "[Corvina]\r\nText3=b\r\n[Other]\r\n"},
        {"a new key after the section's last key", "[Corvina]\r\nText3=a\r\n\r\n; end\r\n",
         "Check1", "1", "[Corvina]\r\nText3=a\r\nCheck1=1\r\n\r\n; end\r\n"},
        {"a new key under a bare header", "[Corvina]\n[Other]\nz=1\n", "Text3", "a",
         "[Corvina]\nText3=a\n[Other]\nz=1\n"},
        {"a new key after a cut-short last line", "[Corvina]\nText3=a", "Text4", "b",
         "[Corvina]\nText3=a\nText4=b\n"},
        {"the section added to an empty file", "", "Text3", "a", "[Corvina]\nText3=a\n"},
        {"the section added after others", "[Other]\nz=1", "Text3", "a",
         "[Other]\nz=1\n\n[Corvina]\nText3=a\n"},
        {"the line that counts", "[Corvina]\nText3=a\nText3=b\n", "Text3", "c",
         "[Corvina]\nText3=a\nText3=c\n"},
        {"escaped as it goes in", "[Corvina]\nText3=\n", "Text3", "x\ny\\",
         "[Corvina]\nText3=x\\ny\\\\\n"},
        {"emptied", "[Corvina]\nText3=abc\n", "Text3", "", "[Corvina]\nText3=\n"},
        {"the same value: nothing to write", "[Corvina]\nText3=a\\tb\n", "Text3", "atb",
         "[Corvina]\nText3=a\\tb\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(written(c.before, c.key, c.value), c.after) << c.what;
}

TEST(SettingsText, AValueAddedAtTheEndCountsOverTheEarlierLine) {
    struct Case {
        const char* what;
        std::string before;
        std::string after;
    };
    const Case cases[] = {
        {"the file ends in the section", "[Corvina]\nText3=a\n[Other]\nz=1\n[Corvina]\nx=1",
         "[Corvina]\nText3=a\n[Other]\nz=1\n[Corvina]\nx=1\nText3=b\n"},
        {"the file ends in another", "[Corvina]\nText3=a\n[Other]\nz=1\n",
         "[Corvina]\nText3=a\n[Other]\nz=1\n\n[Corvina]\nText3=b\n"},
        {"a cut header last", "[Corvina]\nText3=a\n[Other]\n[Corv",
         "[Corvina]\nText3=a\n[Other]\n[Corv\n\n[Corvina]\nText3=b\n"},
    };
    for (const Case& c : cases) {
        // appendFor adds the line at the end so that it overrides the earlier one. When the file
        // ends outside the section, it first writes a blank line and a new header.
        const std::string after = applied(c.before, appendFor(indexOf(c.before), "Text3", "b"));
        EXPECT_EQ(after, c.after) << c.what;
        EXPECT_EQ(valuesOf(after).at("Text3"), "b") << c.what;
        // The next change of the key edits the added line.
        EXPECT_EQ(written(after, "Text3", "cd"), c.after.substr(0, c.after.size() - 2) + "cd\n")
            << c.what;
    }
}

}  // namespace
}  // namespace corvina::settings

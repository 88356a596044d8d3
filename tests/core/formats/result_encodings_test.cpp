#include "formats/result_encodings.h"

#include <gtest/gtest.h>

#include <string>

#include "text/code_page.h"
#include "text/text_filter.h"
#include "text/unicode_text.h"

namespace corvina {
namespace {

FileEncoding unicodeFile(FileEncoding::Kind kind) {
    FileEncoding e;
    e.kind = kind;
    return e;
}

FileEncoding pageFile(const CodePage& page) {
    FileEncoding e;
    e.page = &page;
    return e;
}

TEST(ResultEncodings, OneNumberForEachEncoding) {
    ResultEncodings table;
    const CodePage& standard = CodePage::standard();
    std::string error;
    const std::optional<CodePage> cyrillic = CodePage::load("iso-8859-5", &error);
    ASSERT_TRUE(cyrillic) << error;
    EXPECT_EQ(table.idOf(pageFile(standard)), ResultEncodings::kStandard);
    const auto utf8 = table.idOf(unicodeFile(FileEncoding::Kind::Utf8));
    const auto le = table.idOf(unicodeFile(FileEncoding::Kind::Utf16LE));
    const auto page = table.idOf(pageFile(*cyrillic));
    EXPECT_EQ(table.idOf(unicodeFile(FileEncoding::Kind::Utf16BE)), le);
    EXPECT_EQ(table.idOf(unicodeFile(FileEncoding::Kind::Utf8)), utf8);
    EXPECT_EQ(table.idOf(pageFile(*cyrillic)), page);
    EXPECT_EQ(table.size(), 4u);
}

// What each kind of file gets back from the text the list keeps.
TEST(ResultEncodings, SavedAsTheFileHadIt) {
    std::string error;
    const std::optional<CodePage> cyrillic = CodePage::load("iso-8859-5", &error);
    ASSERT_TRUE(cyrillic) << error;
    struct Case {
        const char* what;
        FileEncoding encoding;
        std::string fileBytes;  // M as it stands in the file
        std::string saved;
    };
    const Case cases[] = {
        {"windows-1252", pageFile(CodePage::standard()),
         "Gr\xF6\xDF"
         "e\x81",
         "Gr\xF6\xDF"
         "e\x81"},
        {"iso-8859-5", pageFile(*cyrillic), "\xB6\xD6", "\xB6\xD6"},
        {"UTF-8 with stray bytes", unicodeFile(FileEncoding::Kind::Utf8),
         "a\xFF\xC3\xA9\xED\xA0\x80\xC3", "a\xFF\xC3\xA9\xED\xA0\x80\xC3"},
        {"UTF-16 LE, a lone surrogate", unicodeFile(FileEncoding::Kind::Utf16LE),
         std::string("\x16\x04\x00\xD8", 4), "\xD0\x96\xEF\xBF\xBD"},
        {"UTF-16 BE, an odd byte", unicodeFile(FileEncoding::Kind::Utf16BE),
         std::string("\x00\x41\x42", 3), "A\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        ResultEncodings table;
        const auto id = table.idOf(c.encoding);
        // The kept text: decoded from a code page, the internal form otherwise.
        const std::string kept = c.encoding.unicode() ? toInternal(c.fileBytes, c.encoding.form())
                                                      : c.encoding.page->decode(c.fileBytes);
        std::string saved;
        table.appendSaved(id, kept, saved);
        EXPECT_EQ(saved, c.saved) << c.what;
        EXPECT_EQ(table.mayHoldNonCharacters(id), c.encoding.unicode()) << c.what;
    }
}

TEST(ResultEncodings, ACharacterTheCodePageLacksIsSavedAsQuestionMark) {
    ResultEncodings table;
    std::string saved;
    // A file name in front may hold one; the file's own text cannot.
    table.appendSaved(ResultEncodings::kStandard, "/\xD0\x96.txt \xC3\xB6", saved);
    EXPECT_EQ(saved, "/?.txt \xF6");
}

TEST(ResultEncodings, ShownText) {
    std::string scratch;
    EXPECT_EQ(shownText("Gr\xC3\xB6\xC3\x9F"
                        "e",
                        scratch),
              "Gr\xC3\xB6\xC3\x9F"
              "e");
    const std::string kept = toInternal(
        "a\xFF"
        "b\xFE",
        UnicodeForm::Utf8);
    EXPECT_EQ(shownText(kept, scratch),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");
}

// Filters compare letters by their case keys, also where two forms of a
// letter take different numbers of bytes.
TEST(TextFilter, LetterCaseBeyondAscii) {
    struct Case {
        const char* filter;
        const char* entry;
        bool found;
    };
    const Case cases[] = {
        {"\xD0\x96", "\xD0\xB6\xD1\x83\xD0\xBA", true},  // Ж in жук
        {"\xC3\x89T", "\xC3\xA9t\xC3\xA9", true},        // ÉT in été
        {"\xE1\xBA\x9E",
         "Stra\xC3\x9F"
         "e",
         true},                                                  // ẞ in Straße
        {"\xE2\x84\xAA", "OK", true},                            // the Kelvin sign in OK
        {"\xCE\xA3", "\xCF\x83", true},                          // Σ in σ
        {"\xCF\x83", "\xCE\x9F\xCE\x94\xCE\x9F\xCF\x82", true},  // σ in ΟΔΟς
        {"\xC5\xBF", "S", true},                                 // ſ in S
        {"\xC2\xB5", "\xCE\x9C", true},                          // µ in Μ
        {"\xCF\x90", "\xCE\xB2", true},                          // ϐ in β
        {"ss",
         "Stra\xC3\x9F"
         "e",
         false},  // one letter is one letter
        {"\xC3\xA9", "e", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextFilter(c.filter).foundIn(c.entry), c.found) << c.filter << " " << c.entry;
}

// A filter text of ASCII letters is looked for in most entries without
// keying them: every filter must still say what keying both sides says,
// also where a character beyond ASCII keys to an ASCII letter, and where
// bytes are no character or a cut-off one.
TEST(TextFilter, AgreesWithKeyingBothSides) {
    const char* const filters[] = {
        "ALPHA",        "k", "ok", "S", "is", "i", "a b", "x1", "",
        "\xE2\x84\xAA",  // the Kelvin sign: its key is k
        "\xC3\xA9",      // é
        "\xEF\xBF\xBD",  // U+FFFD, as a byte that is no character shows
        "a\xFF",
    };
    const char* const entries[] = {
        "",
        "plain ascii",
        "OK",
        "O\xE2\x84\xAA",  // O and the Kelvin sign
        "TATU\xC5\xBF",   // ... and ſ
        "\xC4\xB0S",      // İS
        "caf\xC3\xA9 ALPHA \xE2\x80\x9Cquoted\xE2\x80\x9D",
        "alph\xC3\xA1",
        "a\xFF"
        "b",
        "\xC5",          // a cut-off ſ
        "O\xE2\x84",     // a cut-off Kelvin sign
        "\xC1\xAB",      // an overlong k: no character
        "\xE0\x81\xAB",  // another
        "x\xEF\xBF\xBD"
        "1",
        "A\x80 B",
        "A B",
        "\xC3\x89T\xC3\x89",
    };
    for (const char* filter : filters) {
        std::string filterKeys;
        appendCaseKeys(filter, filterKeys);
        const TextFilter textFilter(filter);
        for (const char* entry : entries) {
            std::string entryKeys;
            appendCaseKeys(entry, entryKeys);
            EXPECT_EQ(textFilter.foundIn(entry), entryKeys.find(filterKeys) != std::string::npos)
                << filter << " in " << entry;
        }
    }
}

}  // namespace
}  // namespace corvina

/*
 * Checks how results become saved and copied text: a code-page encoder that turns decoded text
 * back into the page's bytes, the two save forms and their endings, tab-separated copied rows
 * padded to column widths, and the case-insensitive text filter. Each test builds its input
 * directly and compares the produced string byte for byte.
 */
#include "formats/result_formats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/code_page.h"
#include "text/text_filter.h"

namespace corvina {
namespace {

TEST(CodePageEncoder, EveryByteComesBackAsItWasRead) {
    const CodePage& page = CodePage::standard();
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    std::string back;
    // Decoding all 256 bytes and encoding the result again must give the same 256 bytes, so the
    // standard page loses no byte on the way through.
    CodePageEncoder(page).append(page.decode(all), back);
    EXPECT_EQ(back, all);
    // The five bytes windows-1252 leaves undefined travel as C1 controls.
    for (unsigned char b : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        EXPECT_EQ(page.toUnicode(b), static_cast<char32_t>(b));
}

TEST(CodePageEncoder, CharactersTheCodePageLacksBecomeQuestionMarks) {
    std::string out;
    CodePageEncoder(CodePage::standard()).append("a\xE4\xB8\xAD\xE2\x82\xAC\xC3\xA9\xFF", out);
    // a, U+4E2D (missing), the euro sign, e acute, a stray byte (missing).
    EXPECT_EQ(out, "a?\x80\xE9?");
}

TEST(ResultFormats, SavedForms) {
    const std::vector<std::string_view> results = {"a", "b,c", "", "d\r\ne"};
    std::string perLine, comma;
    for (std::string_view r : results) {
        appendSavedResult(perLine, r, SaveForm::OnePerLine);
        appendSavedResult(comma, r, SaveForm::CommaJoined);
    }
    // The comma form adds its line end once, after the last result, so the joined text ends with a
    // comma and then CR LF; the per-line form adds nothing because each result already ended its
    // own line.
    perLine += savedEnding(SaveForm::OnePerLine);
    comma += savedEnding(SaveForm::CommaJoined);
    EXPECT_EQ(perLine, "a\r\nb,c\r\n\r\nd\r\ne\r\n");
    EXPECT_EQ(comma, "a,b,c,,d\r\ne,\r\n");
    EXPECT_EQ(savedEnding(SaveForm::OnePerLine), "");
    EXPECT_EQ(savedEnding(SaveForm::CommaJoined), "\r\n");
}

TEST(ResultFormats, CopiedRows) {
    struct Case {
        const char* what;
        std::vector<std::string_view> cells;
        std::vector<std::size_t> widths;
        std::string want;
    };
    // Each cell but the last is padded with spaces to its width and followed by a tab, and
    // trailing spaces of the row are dropped: "a" with width 3 gives "a  " before the tab, while
    // the last cell "c" stays unpadded.
    const Case cases[] = {
        {"one column: trailing spaces go", {"ab  "}, {9}, "ab\r\n"},
        {"a trailing tab stays", {"ab\t"}, {9}, "ab\t\r\n"},
        {"only spaces", {"   "}, {3}, "\r\n"},
        {"empty", {""}, {0}, "\r\n"},
        {"padded to the widest row", {"a", "bb", "c"}, {3, 4, 5}, "a  \tbb  \tc\r\n"},
        {"an empty last cell", {"a", ""}, {3, 2}, "a  \t\r\n"},
        {"wider than measured: unpadded", {"abcd", "x"}, {2, 1}, "abcd\tx\r\n"},
        {"characters, not bytes", {"\xC3\xA9", "x"}, {2, 1}, "\xC3\xA9 \tx\r\n"},
    };
    for (const Case& c : cases) {
        // Text already in the output must come through unchanged, which shows the row is appended
        // after it.
        std::string out = "before\r\n";
        appendCopiedRow(out, c.cells, c.widths);
        EXPECT_EQ(out, "before\r\n" + c.want) << c.what;
    }
}

TEST(TextFilter, LowerCasedOrdinalSearch) {
    struct Case {
        const char* filter;
        const char* entry;
        bool found;
    };
    const Case cases[] = {
        {"ABC", "xabcx", true},
        {"abc", "ABC", true},
        {" ", "a b", true},
        {" ", "ab", false},
        {"\xC3\x89T\xC3\x89", "\xC3\xA9t\xC3\xA9", true},  // ÉTÉ in été
        {"longer than the entry", "short", false},
        {"a\"b", "A\"B", true},
        {"\xE4\xB8\xAD", "x\xE4\xB8\xADx", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextFilter(c.filter).foundIn(c.entry), c.found) << c.filter << " in " << c.entry;
}

}  // namespace
}  // namespace corvina

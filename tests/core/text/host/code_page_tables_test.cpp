// The generated code-page tables against the build host's iconv: every name
// it lists, and the ways of spelling a name it takes.

#include <gtest/gtest.h>

#include <string>

#include "host_text.h"
#include "text/code_page.h"

namespace corvina {
namespace {

using Kind = host::CodePageVerdict::Kind;

// CodePage::load says what iconv says: the same verdict, the same message,
// and each byte iconv defines decodes to the same character.
void expectReadAlike(const std::string& name) {
    // The host probe gives iconv's own verdict and byte table for the name, which CodePage::load
    // must match.
    const host::CodePageVerdict verdict = host::probeCodePage(name);
    std::string error;
    const std::optional<CodePage> page = CodePage::load(name, &error);
    // A page exists exactly when iconv finds a single-byte code page; the error text is printed to
    // tell which side refused.
    ASSERT_EQ(page.has_value(), verdict.kind == Kind::SingleByte) << name << ": " << error;
    if (verdict.kind == Kind::Unknown) {
        EXPECT_EQ(error, "encoding '" + name + "' is not known on this system");
    } else if (verdict.kind == Kind::NotSingleByte) {
        EXPECT_EQ(error, "encoding '" + name + "' is not a single-byte code page");
    }
    if (!page)
        return;
    // Only bytes iconv defines are compared, so a byte iconv leaves undefined may map to anything
    // in the page.
    for (int b = 0; b < 256; ++b) {
        const char32_t c = verdict.toUnicode[b];
        if (c != host::kUndefinedByte) {
            ASSERT_EQ(page->toUnicode(static_cast<std::uint8_t>(b)), c) << name << " byte " << b;
        }
    }
}

TEST(CodePageTables, EveryNameIconvListsReadsAsIconvReadsIt) {
    const std::vector<std::string> names = host::listedEncodingNames();
    // An empty list would let the loop below pass while checking nothing.
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names)
        expectReadAlike(name);
}

TEST(CodePageTables, SpellingsMatchAsIconvMatchesThem) {
    // The spellings cover case, spaces and underscores, surrounding whitespace, trailing
    // punctuation, slash suffixes known and unknown, parentheses, a non-ASCII byte, multi-byte and
    // unknown names. The literal with a non-ASCII byte is split in two so that the hex escape does
    // not run on into the digits 1251.
    for (const char* name : {"iso-8859-5",
                             "Iso_8859-5",
                             "iso8859-5",
                             "ISO 8859-5",
                             " koi8-r",
                             "koi8-r\t",
                             "KOI8-R,",
                             "cp1251//TRANSLIT",
                             "CP1251//IGNORE",
                             "CP1251//NO-SUCH-SUFFIX",
                             "CP1251/",
                             "CP1251/x",
                             "cp1251/x/y",
                             "(cp1251)",
                             "cp\xC3\xA9"
                             "1251",
                             "NF_Z_62-010_(1973)",
                             "nf_z_62-010_1973",
                             "iso/tr_11548-1",
                             "ISO/TR_11548-1/",
                             "ISO/TR_11548-1//TRANSLIT",
                             "utf-8//TRANSLIT",
                             "ISO-10646/UTF8/",
                             "iso-10646/ucs2",
                             "windows-1252x",
                             "WINDOWS-1252.",
                             "latin1",
                             "l1",
                             "ibm037",
                             "no-such-encoding"}) {
        // Each spelling must get iconv's verdict, message and bytes, whether it loads or not.
        expectReadAlike(name);
    }
}

}  // namespace
}  // namespace corvina

#include "text/code_page.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "text/unicode_case.h"

namespace corvina {
namespace {

TEST(CodePage, Windows1252FoldsExactlyItsCapitalLetters) {
    const CodePage& page = CodePage::standard();
    std::set<int> folded;
    for (int b = 0; b < 256; ++b) {
        if (page.fold()[b] != b)
            folded.insert(b);
    }
    std::set<int> capitals;
    for (int b = 'A'; b <= 'Z'; ++b)
        capitals.insert(b);
    for (int b = 0xC0; b <= 0xDE; ++b) {
        if (b != 0xD7)
            capitals.insert(b);  // × is no letter
    }
    capitals.insert({0x8A, 0x8C, 0x8E, 0x9F});  // Š Œ Ž Ÿ
    EXPECT_EQ(folded, capitals);
    EXPECT_EQ(page.fold()[0x9F], 0xFF);
    EXPECT_EQ(page.fold()[0xC9], 0xE9);
}

TEST(CodePage, EveryByteSurvivesDecodingAndEncodingBack) {
    const CodePage& page = CodePage::standard();
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    std::string utf8 = page.decode(all);
    EXPECT_EQ(page.encode(utf8), all);
    EXPECT_EQ(page.decode("\x80"), "\u20AC");
}

TEST(CodePage, TextOutsideTheCodePageDoesNotEncode) {
    const CodePage& page = CodePage::standard();
    EXPECT_EQ(page.encode("caf\u00E9"), "caf\xE9");
    EXPECT_EQ(page.encode("\u4E2D"), std::nullopt);  // never a "?"
    EXPECT_EQ(page.encode("\xFF"), std::nullopt);    // not UTF-8 at all
    EXPECT_EQ(page.encode("\xC3"), std::nullopt);    // cut-off sequence
}

TEST(CodePage, OtherSingleByteCodePagesFoldTheirOwnLetters) {
    std::string error;
    auto cyrillic = CodePage::load("ISO-8859-5", &error);
    ASSERT_TRUE(cyrillic) << error;
    auto upper = cyrillic->encode("\u0416");  // Ж
    auto lower = cyrillic->encode("\u0436");  // ж
    ASSERT_TRUE(upper && lower);
    EXPECT_EQ(cyrillic->fold()[static_cast<unsigned char>((*upper)[0])],
              static_cast<unsigned char>((*lower)[0]));
}

// Two bytes fold alike exactly when their characters have one case key:
// the rule UTF-8 files are searched by, in every page.
TEST(CodePage, BytesFoldAlikeWhenTheirLettersHaveOneKey) {
    for (const char* name : {"windows-1252", "ISO-8859-7", "ISO-8859-9", "windows-1251", "KOI8-R",
                             "CP437", "ISO-8859-15"}) {
        std::string error;
        auto page = CodePage::load(name, &error);
        ASSERT_TRUE(page) << error;
        for (int a = 0; a < 256; ++a) {
            for (int b = 0; b < 256; ++b) {
                const bool alike = caseKey(page->toUnicode(static_cast<std::uint8_t>(a))) ==
                                   caseKey(page->toUnicode(static_cast<std::uint8_t>(b)));
                ASSERT_EQ(page->fold()[a] == page->fold()[b], alike)
                    << name << " " << a << " " << b;
            }
        }
    }
    // Σ, σ and ς are one letter; so are µ and the μ it stands for.
    std::string error;
    auto greek = CodePage::load("ISO-8859-7", &error);
    ASSERT_TRUE(greek) << error;
    const auto byteOf = [&](const char* utf8) {
        return static_cast<unsigned char>(greek->encode(utf8).value().at(0));
    };
    EXPECT_EQ(greek->fold()[byteOf("\u03A3")], byteOf("\u03C3"));
    EXPECT_EQ(greek->fold()[byteOf("\u03C2")], byteOf("\u03C3"));
    EXPECT_EQ(CodePage::standard().fold()[0xB5], 0xB5);  // µ: windows-1252 has no μ
}

TEST(CodePage, RefusesUnknownAndMultiByteEncodings) {
    const std::string unknown = "is not known on this system";
    const std::string multiByte = "is not a single-byte code page";
    const std::pair<const char*, const std::string&> cases[] = {
        {"no-such-encoding", unknown},
        {"windows-1252x", unknown},
        // Nothing of a name left: no code page, whatever the locale (the C
        // library's converter takes it for the locale's own encoding).
        {"", unknown},
        {"()", unknown},
        {"//TRANSLIT", unknown},
        {"UTF-8", multiByte},
        {"utf-16", multiByte},
        {"SHIFT_JIS", multiByte},
        {"ARMSCII-8", multiByte},  // two bytes decode to one "("
    };
    for (const auto& [name, why] : cases) {
        std::string error;
        EXPECT_FALSE(CodePage::load(name, &error)) << name;
        EXPECT_EQ(error, "encoding '" + std::string(name) + "' " + why);
    }
}

// Names are matched as the converter the tables come from matched them.
TEST(CodePage, NamesMatchInAnyCaseAndWithTheirSuffixes) {
    std::string error;
    for (const char* name :
         {"koi8-r", "Koi8-R//TRANSLIT", "KOI8-R,", "(koi8-r)", "koi8 r", "cskoi8r"}) {
        const std::optional<CodePage> page = CodePage::load(name, &error);
        ASSERT_TRUE(page) << error;
        EXPECT_EQ(page->name(), name);
        EXPECT_EQ(page->decode("\xE1\xF6"), "\u0410\u0416") << name;
    }
}

}  // namespace
}  // namespace corvina

// The UTF-8 check (32 bytes at a time where the processor allows) against a
// plain decoder, whole and fed in pieces; the internal form and back.

#include "text/unicode_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "text/code_page.h"

namespace corvina {
namespace {

// Reference answer: decode one sequence at a time with nextUtf8 and fail at the first one it
// rejects; an empty string is valid.
bool plainCheck(std::string_view s) {
    std::size_t pos = 0;
    while (pos < s.size()) {
        if (!nextUtf8(s, pos))
            return false;
    }
    return true;
}

// Builds at least size bytes; the last piece may run past size by up to three bytes.
std::string randomBytes(std::mt19937& rng, std::size_t size) {
    // Mostly well-formed pieces, with now and then a stray byte, so that
    // both answers come up often.
    static const std::string pieces[] = {"a",
                                         " ",
                                         "\xC3\xA9",
                                         "\xE2\x82\xAC",
                                         "\xF0\x9F\x98\x80",
                                         "\xED\x9F\xBF",
                                         "\xEF\xBF\xBD",
                                         "\xF4\x8F\xBF\xBF"};
    std::uniform_int_distribution<int> any(0, 255);
    std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
    // A stray byte comes with odds 1 in 401 per piece, so a 300-byte string holds one stray byte
    // in a fair share of rounds.
    std::uniform_int_distribution<int> odds(0, 400);
    std::string s;
    while (s.size() < size) {
        if (odds(rng) == 0)
            s += static_cast<char>(any(rng));
        else
            s += pieces[piece(rng)];
    }
    return s;
}

TEST(Utf8Check, AgreesWithAPlainDecoder) {
    // A fixed seed keeps every round reproducible, so a failing round number printed below can be
    // rerun.
    std::mt19937 rng(32);
    std::uniform_int_distribution<std::size_t> size(0, 300);
    int invalid = 0;
    for (int round = 0; round < 20000; ++round) {
        const std::string s = randomBytes(rng, size(rng));
        const bool want = plainCheck(s);
        invalid += want ? 0 : 1;
        // The three entry points, isValidUtf8, checkUtf8Text and the incremental Utf8Check, must
        // each agree with plainCheck.
        ASSERT_EQ(isValidUtf8(s), want) << round;
        Utf8Verdict v = checkUtf8Text(s);
        ASSERT_EQ(v.valid, want);
        // The ascii flag is only compared for valid input.
        if (want) {
            const bool ascii = std::all_of(
                s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
            ASSERT_EQ(v.ascii, ascii);
        }
        // Fed in pieces, a sequence may be split anywhere.
        Utf8Check check;
        std::size_t at = 0;
        while (at < s.size()) {
            // Pieces are 1 to 76 bytes long (size/4 + 1 with size up to 300), never past the end
            // of the string.
            std::size_t take = std::min(s.size() - at, size(rng) / 4 + 1);
            check.feed(std::string_view(s).substr(at, take));
            at += take;
        }
        ASSERT_EQ(check.finish(), want) << round;
    }
    // Both bounds make sure valid and invalid strings are each common enough in the 20000 rounds
    // to test both answers.
    EXPECT_GT(invalid, 1000);
    EXPECT_LT(invalid, 18000);
}

TEST(CompletePrefix, HoldsBackOnlyAUnitTheNextBytesMayComplete) {
    using F = UnicodeForm;
    struct Case {
        const char* what;
        std::string bytes;
        F form;
        // whole is the length of the prefix completePrefix returns, all bytes after it being held
        // back for the next read.
        std::size_t whole;
    };
    // Stray continuations and a byte that leads nothing are passed on at once, since no later byte
    // can make them whole. In UTF-16 an odd byte or a high surrogate is held back, while a lone
    // low surrogate is not.
    const Case cases[] = {
        {"empty", "", F::Utf8, 0},
        {"ASCII", "ab", F::Utf8, 2},
        {"two-byte lead", "a\xC3", F::Utf8, 1},
        {"two bytes whole", "a\xC3\xA9", F::Utf8, 3},
        {"three-byte, one missing", "a\xE2\x82", F::Utf8, 1},
        {"four-byte, one missing", "\xF0\x9F\x98", F::Utf8, 0},
        {"four bytes whole", "\xF0\x9F\x98\x80", F::Utf8, 4},
        {"stray continuations", "\x80\x80\x80\x80", F::Utf8, 4},
        {"a lead that leads nothing", "a\xFF", F::Utf8, 1},
        {"UTF-16LE odd byte", std::string("a\0b", 3), F::Utf16LE, 2},
        {"UTF-16LE high surrogate", std::string("a\0\x3D\xD8", 4), F::Utf16LE, 2},
        {"UTF-16LE pair whole", std::string("\x3D\xD8\x00\xDE", 4), F::Utf16LE, 4},
        {"UTF-16BE high surrogate and odd byte", std::string("\xD8\x3D\xDE", 3), F::Utf16BE, 0},
        {"UTF-16BE low surrogate alone", std::string("\xDE\x00", 2), F::Utf16BE, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(completePrefix(c.bytes, c.form), c.whole) << c.what;
}

TEST(Utf8Check, EveryMalformedFormOfTheTableIsRefused) {
    const std::string bad[] = {
        "\x80",
        "\xBF",
        "\xC0\x80",
        "\xC1\xBF",
        "\xC2",
        "\xC2\x41",
        "\xE0\x80\x80",
        "\xE0\x9F\xBF",
        "\xED\xA0\x80",
        "\xED\xBF\xBF",
        "\xF0\x80\x80\x80",
        "\xF0\x8F\xBF\xBF",
        "\xF4\x90\x80\x80",
        "\xF5\x80\x80\x80",
        "\xFF",
        "\xE2\x82",
        "\xF0\x9F\x98",
    };
    for (const std::string& b : bad) {
        // Pads of 40, 63 and 64 place the bad bytes inside the second 32-byte block, across the
        // block boundary and right at it.
        for (std::size_t pad : {0, 40, 63, 64, 100}) {
            // Before, inside and at the end of the 32-byte blocks.
            EXPECT_FALSE(isValidUtf8(std::string(pad, 'a') + b)) << pad;
            // The trailing 70 bytes make the check run over further clean blocks, so an error
            // found earlier must not be lost.
            EXPECT_FALSE(isValidUtf8(std::string(pad, 'a') + b + std::string(70, 'z'))) << pad;
        }
    }
    // A valid four-byte sequence split across the boundary at byte 64 must still pass.
    EXPECT_TRUE(isValidUtf8(std::string(63, 'a') + "\xF4\x8F\xBF\xBF" + std::string(40, 'b')));
}

TEST(InternalForm, KeepsEveryByte) {
    const std::string utf8 = "a\xFF\xC3(\xC3\xA9\xED\xA0\x80\xE2\x82";
    // The sum shows each byte outside a well-formed sequence taking four bytes in the internal
    // form, while a, ( and the two-byte character keep their UTF-8 length.
    EXPECT_EQ(toInternal(utf8, UnicodeForm::Utf8).size(), 1 + 4 + 4 + 1 + 2 + 3 * 4 + 2 * 4);
    std::string back;
    // Turning the internal form back into source bytes must give the input unchanged, stray bytes
    // included.
    appendSourceBytes(toInternal(utf8, UnicodeForm::Utf8), UnicodeForm::Utf8, back);
    EXPECT_EQ(back, utf8);
    std::string shown;
    appendDisplayUtf8(toInternal(utf8, UnicodeForm::Utf8), shown);
    // For display, each stray byte becomes one replacement character.
    EXPECT_EQ(shown, "a\uFFFD\uFFFD(\u00E9\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD");
    // UTF-16: a pair, lone surrogates, NUL and an odd byte.
    const std::string le("\x3D\xD8\x00\xDE\x00\xD8x\x00\x00\x00\x00\xDC!", 13);
    for (UnicodeForm form : {UnicodeForm::Utf16LE, UnicodeForm::Utf16BE}) {
        back.clear();
        // The same 13 bytes read as either byte order must come back unchanged.
        appendSourceBytes(toInternal(le, form), form, back);
        EXPECT_EQ(back, le);
    }
    shown.clear();
    appendDisplayUtf8(toInternal(le, UnicodeForm::Utf16LE), shown);
    // 15 bytes: four for the surrogate pair's character, three for each of the three replacement
    // characters, one each for x and NUL.
    EXPECT_EQ(shown, std::string("\U0001F600\uFFFDx\0\uFFFD\uFFFD", 15));
}

}  // namespace
}  // namespace corvina

// The character engine against a word-for-word oracle over decoded text:
// decode the file into characters (a byte that is no character is one of
// its own), take every character's simple lower case and then its simple
// case folding, find
// x, find y after it, cut the stretch out with a character-wise
// ReplaceFirst, start again from the beginning.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "search/file_search.h"
#include "text/code_page.h"
#include "text/unicode_case.h"

namespace corvina {
namespace {

// One decoded unit of the oracle's text. `code` is what the search compares. `bytes` is copied
// into M, so the oracle's results can be checked byte for byte against the engine's, invalid bytes
// included.
struct Char {
    char32_t code;
    std::string bytes;  // as it stands in the file
};
using Text = std::vector<Char>;

// One past the largest Unicode code point. For a byte b that is no character, kByte + b lands in
// 0x110000..0x1100FF and can never equal a real character, so such a byte matches only the same
// byte.
constexpr char32_t kByte = 0x110000;

// Decodes greedily. Each step takes one whole sequence that nextUtf8 accepts at pos. Otherwise the
// byte at pos becomes a kByte unit and decoding resumes at the very next byte, so "\xE2\x84"
// followed by "a" gives two byte units and then 'a'.
Text decodeUtf8(std::string_view s) {
    Text out;
    std::size_t pos = 0;
    while (pos < s.size()) {
        const std::size_t at = pos;
        if (std::optional<char32_t> c = nextUtf8(s, pos)) {
            out.push_back({*c, std::string(s.substr(at, pos - at))});
        } else {
            out.push_back({kByte + static_cast<unsigned char>(s[at]), std::string(1, s[at])});
            // Sets pos explicitly rather than trusting where the failed nextUtf8 left it. The byte
            // after the bad one is then tried as the start of a new sequence.
            pos = at + 1;
        }
    }
    return out;
}

// Each 2-byte unit is one character, except that a high surrogate followed by a low one makes a
// single character of 4 bytes. A trailing odd byte becomes a kByte unit.
Text decodeUtf16(std::string_view s, bool bigEndian) {
    Text out;
    auto unit = [&](std::size_t k) -> char32_t {
        // In little-endian order the high byte is the second of the two. Bytes 0x28 0x00 give unit
        // 0x0028 little-endian and 0x2800 big-endian.
        auto hi = static_cast<unsigned char>(s[bigEndian ? k : k + 1]);
        auto lo = static_cast<unsigned char>(s[bigEndian ? k + 1 : k]);
        return char32_t{hi} << 8 | lo;
    };
    std::size_t k = 0;
    for (; k + 2 <= s.size(); k += 2) {
        char32_t c = unit(k);
        // k + 4 <= s.size() keeps the look-ahead inside the text. A high surrogate with no unit
        // after it, or followed by something other than a low surrogate, falls through and is kept
        // as one unit with its own value.
        if (c >= 0xD800 && c <= 0xDBFF && k + 4 <= s.size()) {
            char32_t low = unit(k + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Worked example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x10000 +
                // 0xF400 + 0x200 = 0x1F600, kept with all 4 bytes.
                out.push_back(
                    {0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00), std::string(s.substr(k, 4))});
                // Steps over the low half here; the loop's own k += 2 then moves past it.
                k += 2;
                continue;
            }
        }
        out.push_back({c, std::string(s.substr(k, 2))});
    }
    // With an odd byte count, one byte is left after the loop. It becomes a stray-byte unit, which
    // no marker character can match.
    if (k < s.size())
        out.push_back({kByte + static_cast<unsigned char>(s[k]), std::string(1, s[k])});
    return out;
}

// Maps every character separately and keeps one code per character, so positions and lengths in
// the lowered text equal those in the decoded text. Stray-byte codes pass through unchanged.
std::vector<char32_t> lowered(const Text& t) {
    std::vector<char32_t> out;
    for (const Char& c : t) {
        out.push_back(c.code >= kByte ? c.code : caseKey(c.code));
    }
    return out;
}

// Plain left-to-right scan returning the first p >= from where needle matches, or npos. The early
// size check keeps p + needle.size() from being tested against a shorter hay.
std::size_t findIn(const std::vector<char32_t>& hay, const std::vector<char32_t>& needle,
                   std::size_t from = 0) {
    if (needle.size() > hay.size())
        return std::string::npos;
    for (std::size_t p = from; p + needle.size() <= hay.size(); ++p) {
        if (std::equal(needle.begin(), needle.end(), hay.begin() + static_cast<long>(p)))
            return p;
    }
    return std::string::npos;
}

// Raw codes without case mapping, so replaceFirst removes only an exact copy of the stretch as it
// stands in the text.
std::vector<char32_t> codes(const Text& t) {
    std::vector<char32_t> out;
    for (const Char& c : t)
        out.push_back(c.code);
    return out;
}

// ReplaceFirst, character by character: the first exact occurrence of
// `find` in `source` is taken out.
Text replaceFirst(const Text& source, const Text& find) {
    // The match is exact, not case-insensitive. The copy removed is the first identical run of
    // characters, which may lie before position p where the stretch was found.
    std::size_t p = findIn(codes(source), codes(find));
    if (p == std::string::npos)
        return source;
    // Joins the parts before and after the match. Their meeting point may form a new x, which the
    // oracle finds on its next pass because it always starts over.
    Text out(source.begin(), source.begin() + static_cast<long>(p));
    out.insert(out.end(), source.begin() + static_cast<long>(p + find.size()), source.end());
    return out;
}

// Example: text "<a>1</a><a>2</a>" with x "<A>" and y "</A>" records "1", cuts "<a>1</a>", then
// records "2" from what is left and stops when no x remains.
std::vector<std::string> oracle(Text b, const Text& x, const Text& y) {
    std::vector<std::string> found;
    const std::vector<char32_t> lx = lowered(x), ly = lowered(y);
    for (;;) {
        const std::vector<char32_t> lb = lowered(b);
        const std::size_t p = findIn(lb, lx);
        // Ends when either marker is absent anywhere. A y that occurs only before x passes this
        // test but is caught by the search for q below.
        if (p == std::string::npos || findIn(lb, ly) == std::string::npos)
            break;
        // x.size() counts characters, and lowered keeps one code per character, so it is also the
        // length of x's match in b. t starts right after that match, so y cannot overlap x: with x
        // equal to y, "|a|b|" yields "a".
        const Text t(b.begin() + static_cast<long>(p + x.size()), b.end());
        const std::size_t q = findIn(lowered(t), ly);
        if (q == std::string::npos)
            break;
        // M is rebuilt from the file's bytes, so its case, its encoding and any stray bytes come
        // out as they stand, such as "x\0" in UTF-16.
        std::string m;
        for (std::size_t k = 0; k < q; ++k)
            m += t[k].bytes;
        found.push_back(m);
        // The stretch spans x, M and y: p + x.size() + q + y.size() characters from the start of
        // b.
        const Text s(b.begin() + static_cast<long>(p),
                     b.begin() + static_cast<long>(p + x.size() + q + y.size()));
        b = replaceFirst(b, s);
    }
    return found;
}

// The parse result is dereferenced unchecked, so every encoding name these tests pass must be one
// EncodingChoice::parse accepts.
EncodingChoice choice(const char* name) {
    std::string error;
    return *EncodingChoice::parse(name, &error);
}

// The search of the file's bytes in memory, in the steps a budget allows.
std::vector<std::string> engine(const std::string& file, const char* encoding, const std::string& x,
                                const std::string& y, std::size_t budget = kNoBudget) {
    // The search points into the choice's code page: the markers keep it alive.
    const SearchMarkers markers(choice(encoding), x, y);
    FileSearch search(file, markers, FileSearch::Options{});
    std::vector<std::string> found;
    FoundPair pair;
    for (;;) {
        // With a budget, next may stop with a step that is neither Pair nor Finished. The loop
        // then just calls again, so a budgeted run must give exactly the unbudgeted result.
        const SearchStep step = search.next(pair, budget);
        if (step == SearchStep::Finished)
            break;
        // extracted(pair.m).bytes turns the engine's M back into the file's own bytes, the form
        // the oracle records.
        if (step == SearchStep::Pair)
            found.push_back(search.form().extracted(pair.m).bytes);
    }
    return found;
}

// The same through the streamed search of a file holding `file`, read
// `readSize` bytes at a time into a buffer that asks for `block` at a time.
// An M longer than `holdUpTo` is let go and read from the file again.
std::vector<std::string> streamed(const std::string& file, const char* encoding,
                                  const std::string& x, const std::string& y, std::size_t block,
                                  std::size_t readSize, bool earlyAscii = false,
                                  std::size_t holdUpTo = FileSearch::kHoldUpTo) {
    // Every tuning knob comes from the caller. With the defaults, the search holds each M up to
    // FileSearch::kHoldUpTo and does not take the early ASCII path.
    FileSearch::Options options;
    options.block = block;
    options.readSize = readSize;
    options.earlyAscii = earlyAscii;
    options.holdUpTo = holdUpTo;
    const SearchMarkers markers(choice(encoding), x, y);
    FileSearch search(file, markers, options);
    std::vector<std::string> found;
    FoundPair pair;
    // No budget is passed here, and the loop ends at the first step that is not a Pair.
    while (search.next(pair) == SearchStep::Pair) {
        std::string m;
        // Held and re-read pieces both go through appendSourceBytes, so they become file bytes the
        // same way.
        const auto append = [&](std::string_view piece) {
            search.form().appendSourceBytes(piece, m);
        };
        // longM means M was let go for being longer than holdUpTo. readAgain fetches it from the
        // file through append. A failed reread is recorded as a placeholder text so that the
        // comparison shows it.
        if (!pair.longM)
            append(pair.m);
        else if (!search.readAgain(*pair.longM, append))
            m = "(not read again)";
        found.push_back(m);
    }
    return found;
}

// Letters whose lower case takes another number of bytes in UTF-8, final
// and medial sigma, letters that only case folding joins to another (long
// s, micro sign, curled beta), and plain letters.
const std::vector<std::string> kLetters = {
    "a", "b",      "\u0130", "i",      "I",      "\u1E9E", "\u00DF", "K",
    "k", "\u212A", "\u03A3", "\u03C3", "\u03C2", "\u0416", "\u0436", "<",
    "s", "\u017F", "\u00B5", "\u03BC", "\u03D0", "\u03B2"};
// Bytes that are no character in UTF-8, alone or next to each other.
const std::vector<std::string> kInvalid = {"\x80", "\xC3",         "\xE2\x84",
                                           "\xFF", "\xED\xA0\x80", "\xC0\xAF"};

// lead and tail are the two byte halves of letter's UTF-8 form; for example, "\xC3" then "\x9F"
// encode U+00DF. Standing apart in a file they are stray bytes. Side by side they decode as the
// letter itself.
struct Split {
    std::string lead, tail, letter;
};
const Split kSplit[] = {{"\xC3", "\x9F", "\u00DF"},
                        {"\xE2\x84", "\xAA", "\u212A"},
                        {"\xC4", "\xB0", "\u0130"},
                        {"\xD0", "\xB6", "\u0436"}};

// Concatenates count whole choices, so a multi-byte entry is never split here. `from` must not be
// empty, since the distribution's bound is size() - 1.
std::string pick(std::mt19937& rng, const std::vector<std::string>& from, std::size_t count) {
    std::uniform_int_distribution<std::size_t> any(0, from.size() - 1);
    std::string s;
    for (std::size_t k = 0; k < count; ++k)
        s += from[any(rng)];
    return s;
}

// Hex dump such as "C3 9F " for failure messages, because the bytes may be invalid UTF-8 or NUL.
// Each snprintf writes two hex digits plus the terminator into the 4-byte buffer.
std::string show(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", c);
        out += hex;
        out += ' ';
    }
    return out;
}

// Fixed cases checked only against the in-memory engine, each with its expected M written out,
// including cases where auto detection picks a code page or sees a byte-order mark.
TEST(UnicodeSearch, EdgeCases) {
    struct Case {
        const char* what;
        const char* encoding;
        std::string file, x, y;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"lower case shorter than the letter",
         "utf-8",
         "<\u0130>\u0130\u1E9E\u212A</\u0130>",
         "<i>",
         "</i>",
         {"\u0130\u1E9E\u212A"}},
        {"marker typed with the long forms",
         "utf-8",
         "<i>\u00DFk</i>",
         "<\u0130>",
         "</\u0130>",
         {"\u00DFk"}},
        {"capital sharp s and Kelvin sign",
         "utf-8",
         "x\u1E9E\u212Ay\u00DFKz",
         "\u00DFk",
         "Z",
         {"y\u00DFK"}},
        {"sigma: capital, medial and final are one letter",
         "utf-8",
         "\u03A3a\u03C2b\u03C3c",
         "\u03C3",
         "\u03C3",
         {"a"}},
        {"Greek typed correctly, file in capitals",
         "utf-8",
         "<\u039F\u0394\u039F\u03A3>\u0395\u03C1\u03BC\u03BF\u03CD</\u039F\u0394\u039F\u03A3>",
         "<\u03BF\u03B4\u03BF\u03C2>",
         "</\u03BF\u03B4\u03BF\u03C2>",
         {"\u0395\u03C1\u03BC\u03BF\u03CD"}},
        {"long s, micro sign, curled beta and theta",
         "utf-8",
         "(\u017F\u00B5\u03D0\u03D1)",
         "(S\u039C",
         "\u0398)",
         {"\u03D0"}},
        {"the same in a Greek code page",
         "ISO-8859-7",
         "<\xCF\xC4\xCF\xD3>v</\xCF\xC4\xCF\xD3>",
         "<\u03BF\u03B4\u03BF\u03C2>",
         "</\u03BF\u03B4\u03BF\u03C2>",
         {"v"}},
        {"long s in the marker, ASCII file", "auto", "<s>v</S>", "<\u017F>", "</\u017F>", {"v"}},
        {"sharp s is one letter, never ss",
         "utf-8",
         "<ss>a</ss><\u00DF>b</\u1E9E>",
         "<\u00DF>",
         "</\u00DF>",
         {"b"}},
        {"a cut never joins two bytes into a letter",
         "utf-8",
         "\xC3\u00DF!\x9F!",
         "\u00DF",
         "!",
         {""}},
        {"invalid bytes kept in M",
         "utf-8",
         "<a>\xFF\xC3(\x80</a>",
         "<A>",
         "</A>",
         {"\xFF\xC3(\x80"}},
        {"no mark, one invalid byte at the end: windows-1252",
         "auto",
         "<\xC3\x9F>v</\xC3\x9F>\xFF",
         "<\u00C3\u0178>",
         "</\u00C3\u0178>",
         {"v"}},
        {"UTF-8 mark is not text", "auto", "\xEF\xBB\xBF|a|", "\uFEFF|", "|", {}},
        {"a mark and nothing else", "auto", "\xEF\xBB\xBF", "a", "b", {}},
        {"UTF-16 mark and nothing else", "auto", "\xFF\xFE", "a", "b", {}},
        {"UTF-16 with an odd byte",
         "utf-16",
         std::string("(\0x\0)\0(", 7),
         "(",
         ")",
         {std::string("x\0", 2)}},
        {"UTF-16 lone surrogate kept in M",
         "auto",
         std::string("\xFE\xFF\0(\xD8\x00\0)", 8),
         "(",
         ")",
         {std::string("\xD8\x00", 2)}},
        {"NUL bytes",
         "utf-8",
         std::string("<\0>\0\0</\0>", 10),
         std::string("<\0>", 3),
         std::string("</\0>", 4),
         {std::string("\0\0", 2)}},
        {"marker that is not UTF-8 matches nothing",
         "utf-8",
         "a\xFF"
         "b",
         "\xFF",
         "b",
         {}},
    };
    // Each case runs once, unbudgeted, with the encoding named in the case.
    for (const Case& c : cases)
        EXPECT_EQ(engine(c.file, c.encoding, c.x, c.y), c.want) << c.what;
}

// Each round draws 4 letters, allowing repeats. The file is built from those letters, sometimes
// with invalid bytes added; the markers use the letters only.
TEST(UnicodeSearch, AgreesWithTheOracleOnGeneratedUtf8) {
    std::mt19937 rng(8);
    for (int round = 0; round < 20000; ++round) {
        // Small alphabets make pairs frequent.
        std::vector<std::string> letters;
        std::uniform_int_distribution<std::size_t> any(0, kLetters.size() - 1);
        for (int k = 0; k < 4; ++k)
            letters.push_back(kLetters[any(rng)]);
        std::vector<std::string> alphabet = letters;
        // Even rounds add invalid bytes. Rounds divisible by 4 use a split letter's halves
        // instead, cycling through kSplit.
        const bool invalid = round % 2 == 0;
        if (invalid && round % 4 == 0) {
            // The two halves of a letter that is among the markers' letters.
            const auto& split = kSplit[round / 4 % std::size(kSplit)];
            alphabet.push_back(split.lead);
            alphabet.push_back(split.tail);
            // Puts the split letter into the markers' letters and into the file's alphabet. The
            // file then holds the halves both apart and whole, and only the whole letter may
            // match.
            letters[0] = split.letter;
            alphabet.push_back(split.letter);
        } else if (invalid) {
            std::uniform_int_distribution<std::size_t> anyInvalid(0, kInvalid.size() - 1);
            alphabet.push_back(kInvalid[anyInvalid(rng)]);
            alphabet.push_back(kInvalid[anyInvalid(rng)]);
        }
        std::uniform_int_distribution<std::size_t> len(0, round % 9 == 0 ? 150 : 30);
        std::uniform_int_distribution<std::size_t> markerLen(1, 3);
        const std::string file = pick(rng, alphabet, len(rng));
        const std::string x = pick(rng, letters, markerLen(rng));
        const std::string y = round % 5 == 0 ? x : pick(rng, letters, markerLen(rng));
        const auto want = oracle(decodeUtf8(file), decodeUtf8(x), decodeUtf8(y));
        ASSERT_EQ(engine(file, "utf-8", x, y), want)
            << "file=" << show(file) << " x=" << show(x) << " y=" << show(y);
        // The auto run is checked only without invalid bytes. With them, detection may choose an
        // encoding other than UTF-8, as the windows-1252 edge case shows, and the oracle would not
        // apply.
        if (!invalid) {
            ASSERT_EQ(engine(file, "auto", x, y), want) << "auto: file=" << show(file);
        }
        ASSERT_EQ(engine(file, "utf-8", x, y, 1 + round % 4), want)
            << "budget: file=" << show(file) << " x=" << show(x) << " y=" << show(y);
        // Streamed through buffers of 1 to 17 bytes: sequences and markers
        // split across every boundary.
        if (round % 3 != 0)
            continue;
        // For round 3k, block is 1 + k % 17 and readSize is 1 + (3k / 51) % 17, so the pairs of
        // sizes keep changing over the run.
        const std::size_t block = 1 + round / 3 % 17, readSize = 1 + (round / 51) % 17;
        ASSERT_EQ(streamed(file, "utf-8", x, y, block, readSize), want)
            << "streamed " << block << "/" << readSize << ": file=" << show(file)
            << " x=" << show(x) << " y=" << show(y);
        // Only rounds divisible by 3 reach here, so round % 3 == 0 always holds and earlyAscii is
        // on. Auto is compared with the in-memory auto result, not with the oracle.
        ASSERT_EQ(streamed(file, "auto", x, y, block, readSize, round % 3 == 0),
                  engine(file, "auto", x, y))
            << "streamed auto " << block << "/" << readSize << ": file=" << show(file)
            << " x=" << show(x) << " y=" << show(y);
        // Each M longer than a few bytes let go and read from the file again.
        const std::size_t holdUpTo = round / 3 % 5;
        // holdUpTo cycles through 0 to 4, so even short Ms are let go and read again.
        ASSERT_EQ(streamed(file, "utf-8", x, y, block, readSize, false, holdUpTo), want)
            << "held up to " << holdUpTo << ", " << block << "/" << readSize
            << ": file=" << show(file) << " x=" << show(x) << " y=" << show(y);
        // Here earlyAscii alternates with round parity, unlike the auto run above.
        ASSERT_EQ(streamed(file, "auto", x, y, block, readSize, round % 2 == 0, holdUpTo),
                  engine(file, "auto", x, y))
            << "held up to " << holdUpTo << ", auto " << block << "/" << readSize
            << ": file=" << show(file) << " x=" << show(x) << " y=" << show(y);
    }
}

// Files start with ASCII only, and a shorter tail adds non-ASCII letters, ASCII, and on even
// rounds one invalid byte. Streamed auto detection must reach the same result as the in-memory
// search.
TEST(UnicodeSearch, AutoStreamedDecidesAsTheWholeFileDoes) {
    // A text of ASCII alone for a while, then letters, maybe a byte that is
    // no character: early pairs may go out before the end is seen, and must
    // be the ones the whole file gives.
    std::mt19937 rng(1252);
    const std::vector<std::string> ascii = {"a", "b", "K", "k", "<", "i", "\n"};
    for (int round = 0; round < 6000; ++round) {
        std::vector<std::string> letters;
        std::uniform_int_distribution<std::size_t> any(0, kLetters.size() - 1);
        for (int k = 0; k < 3; ++k)
            letters.push_back(kLetters[any(rng)]);
        std::uniform_int_distribution<std::size_t> len(0, 40);
        std::string file = pick(rng, ascii, len(rng));
        std::vector<std::string> tail = letters;
        // The invalid entry cycles through kInvalid as round / 2 grows.
        if (round % 2 == 0)
            tail.push_back(kInvalid[static_cast<std::size_t>(round / 2) % kInvalid.size()]);
        tail.insert(tail.end(), ascii.begin(), ascii.end());
        file += pick(rng, tail, len(rng) / 2);
        // Marker letters are four ASCII ones plus letters[0], one of the letters the tail may
        // contain, so markers can match in the tail too.
        std::vector<std::string> markerLetters = {"a", "b", "k", "<"};
        markerLetters.push_back(letters[0]);
        std::uniform_int_distribution<std::size_t> markerLen(1, 2);
        const std::string x = pick(rng, markerLetters, markerLen(rng));
        const std::string y = pick(rng, markerLetters, markerLen(rng));
        // The expected result is the in-memory auto search, since detection, not the test, decides
        // the encoding.
        const auto want = engine(file, "auto", x, y);
        const std::size_t block = 1 + round % 17, readSize = 1 + (round / 17) % 17;
        for (bool early : {false, true}) {
            ASSERT_EQ(streamed(file, "auto", x, y, block, readSize, early), want)
                << "early " << early << " " << block << "/" << readSize << ": file=" << show(file)
                << " x=" << show(x) << " y=" << show(y);
            // Pairs that wait for the verdict may be long ones, let go.
            ASSERT_EQ(streamed(file, "auto", x, y, block, readSize, early, round % 4), want)
                << "held up to " << round % 4 << ", early " << early << " " << block << "/"
                << readSize << ": file=" << show(file) << " x=" << show(x) << " y=" << show(y);
        }
    }
}

// Writes each unit as two bytes in the chosen order. Units must be at most 0xFFFF, which unitsOf
// ensures by splitting larger code points.
std::string utf16(const std::vector<char32_t>& units, bool bigEndian) {
    std::string out;
    for (char32_t u : units) {
        char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    }
    return out;
}

// nextUtf8 is dereferenced unchecked, so the input must be valid UTF-8, as every kLetters entry
// is. Code points from 0x10000 up become surrogate pairs, for example U+1F600 becomes D83D DE00.
std::vector<char32_t> unitsOf(const std::string& utf8) {
    std::vector<char32_t> units;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t c = *nextUtf8(utf8, pos);
        if (c >= 0x10000) {
            units.push_back(0xD800 + ((c - 0x10000) >> 10));
            units.push_back(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            units.push_back(c);
        }
    }
    return units;
}

TEST(UnicodeSearch, AgreesWithTheOracleOnGeneratedUtf16) {
    std::mt19937 rng(16);
    // Lone surrogates, a pair, NUL.
    std::vector<std::vector<char32_t>> odd = {{0xD800}, {0xDC00}, {0xDBFF}, {0xD83D, 0xDE00}, {0}};
    for (int round = 0; round < 12000; ++round) {
        std::vector<std::string> letters;
        std::uniform_int_distribution<std::size_t> any(0, kLetters.size() - 1);
        for (int k = 0; k < 4; ++k)
            letters.push_back(kLetters[any(rng)]);
        std::uniform_int_distribution<std::size_t> len(0, round % 9 == 0 ? 150 : 30);
        std::uniform_int_distribution<std::size_t> markerLen(1, 3);
        std::uniform_int_distribution<int> coin(0, 3);
        std::vector<char32_t> units;
        for (std::size_t k = len(rng); k > 0; --k) {
            // About one unit in four is an odd entry. Within a round it is always the same entry,
            // chosen by round, so a lone surrogate or NUL repeats through that file.
            if (coin(rng) == 0) {
                const auto& extra = odd[static_cast<std::size_t>(round) % odd.size()];
                units.insert(units.end(), extra.begin(), extra.end());
            } else {
                auto u = unitsOf(pick(rng, letters, 1));
                units.insert(units.end(), u.begin(), u.end());
            }
        }
        // Odd rounds write big-endian, even rounds little-endian. Every third round adds a
        // trailing byte.
        const bool bigEndian = round % 2 == 1;
        std::string body = utf16(units, bigEndian);
        if (round % 3 == 0)
            body += 'z';  // an odd byte count
        const std::string x = pick(rng, letters, markerLen(rng));
        const std::string y = round % 5 == 0 ? x : pick(rng, letters, markerLen(rng));
        // The oracle decodes the body without its byte-order mark, while the auto runs read mark +
        // body, so the mark must never appear in M or be matched.
        const auto want = oracle(decodeUtf16(body, bigEndian), decodeUtf8(x), decodeUtf8(y));
        const std::string mark = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        ASSERT_EQ(engine(mark + body, "auto", x, y), want) << "file=" << show(body);
        // Without a mark the encoding is named explicitly, and this run also goes through the
        // budgeted path.
        ASSERT_EQ(engine(body, bigEndian ? "utf-16be" : "utf-16", x, y, 1 + round % 4), want)
            << "no mark: file=" << show(body);
        // Streamed: a surrogate pair and the odd last byte split across reads.
        const std::size_t block = 1 + round % 17, readSize = 1 + (round / 17) % 17;
        // Sizes of 1 to 17 split surrogate pairs, the mark and the odd last byte across reads.
        ASSERT_EQ(streamed(mark + body, "auto", x, y, block, readSize), want)
            << "streamed " << block << "/" << readSize << ": file=" << show(body);
        // A buffer large enough to be written into directly, small reads.
        ASSERT_EQ(streamed(mark + body, "auto", x, y, 150 + round % 100, 2 * readSize), want)
            << "streamed directly, read " << 2 * readSize << ": file=" << show(body);
        // Each M longer than a few bytes let go and made again from the file.
        const std::size_t holdUpTo = round % 5;
        // holdUpTo cycles through 0 to 4 with round, so the reread path also covers UTF-16 and
        // surrogate pairs.
        ASSERT_EQ(streamed(mark + body, "auto", x, y, block, readSize, false, holdUpTo), want)
            << "held up to " << holdUpTo << ", " << block << "/" << readSize
            << ": file=" << show(body);
    }
}

}  // namespace
}  // namespace corvina

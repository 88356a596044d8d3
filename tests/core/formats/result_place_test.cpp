// Where each result lies in its file, against an oracle that cuts the
// stretches out of the text the plain way and remembers, for every byte
// left, where it stood in the file.

#include "formats/result_place.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "search/file_search.h"
#include "text/code_page.h"

namespace corvina {
namespace {

// One result as both sides report it: the text of M, the place where M begins and the place where
// its x begins; defaulted equality lets whole vectors of results be compared.
struct Placed {
    std::string m;
    ResultPlace place, xPlace;
    bool operator==(const Placed&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Placed& p) {
    return out << "{" << p.m << " @" << p.place.offset << ":" << p.place.line << " x@"
               << p.xPlace.offset << ":" << p.xPlace.line << "}";
}

ResultPlace placeOf(const std::string& file, std::size_t offset) {
    return {offset, 1 + countLineFeeds(std::string_view(file).substr(0, offset))};
}

// Finds pairs by plain repeated search: fold the remaining text and both markers with the standard
// page's fold table, find x, then y after it, record M, cut out the whole stretch from x to y and
// search again.
std::vector<Placed> oracle(const std::string& file, const std::string& x, const std::string& y) {
    const FoldTable& fold = CodePage::standard().fold();
    auto lower = [&](std::string_view s) {
        std::string out;
        for (unsigned char c : s)
            out += static_cast<char>(fold[c]);
        return out;
    };
    std::string b = file;
    // at[i] holds the file offset of the byte now at position i of b; it is erased in step with b,
    // so places always refer to the file and not to the shortened text.
    std::vector<std::size_t> at(b.size());
    std::iota(at.begin(), at.end(), 0);
    std::vector<Placed> found;
    for (;;) {
        const std::string lb = lower(b);
        const std::size_t p = lb.find(lower(x));
        if (p == std::string::npos)
            break;
        // The y search starts after the whole x, so the two never overlap: with x "ab", y "b" and
        // text "abb", M is empty and lies at offset 2.
        const std::size_t q = lb.find(lower(y), p + x.size());
        if (q == std::string::npos)
            break;
        // M, or the y right after the x when M is empty.
        found.push_back({b.substr(p + x.size(), q - p - x.size()), placeOf(file, at[p + x.size()]),
                         placeOf(file, at[p])});
        // Cutting from x's start through y's end lets a later x join bytes from before and after
        // the cut, which the streamed search has to reproduce.
        b.erase(p, q + y.size() - p);
        at.erase(at.begin() + static_cast<long>(p), at.begin() + static_cast<long>(q + y.size()));
    }
    return found;
}

EncodingChoice choice(const char* name) {
    std::string error;
    return *EncodingChoice::parse(name, &error);
}

// An M longer than `holdUpTo` is let go, its place kept, and read again.
std::vector<Placed> streamed(const std::string& file, const char* encoding, const std::string& x,
                             const std::string& y, std::size_t block, std::size_t readSize,
                             std::size_t holdUpTo = FileSearch::kHoldUpTo) {
    // Runs the real search with places on and the given tiny block and read sizes, so markers and
    // M often straddle buffer edges.
    FileSearch::Options options;
    options.places = true;
    options.block = block;
    options.readSize = readSize;
    options.holdUpTo = holdUpTo;
    const SearchMarkers markers(choice(encoding), x, y);
    FileSearch search(file, markers, options);
    std::vector<Placed> found;
    FoundPair pair;
    while (search.next(pair) == SearchStep::Pair) {
        std::string m;
        const auto append = [&](std::string_view piece) {
            search.form().appendSourceBytes(piece, m);
        };
        // A long M comes back only as a kept place and is fetched by reading the file again;
        // either way the pieces pass through the search's form, so M is compared as the file's own
        // bytes.
        if (pair.longM)
            search.readAgain(*pair.longM, append);
        else
            append(pair.m);
        found.push_back({m, pair.place, pair.xPlace});
    }
    return found;
}

TEST(ResultPlace, AgreesWithTheOracleAcrossCutsAndBuffers) {
    // Small alphabets with line feeds make pairs, joins across cuts (an x
    // whose first byte stands before earlier results) and lines frequent.
    std::mt19937 rng(16);
    const std::string alphabets[] = {"ab\n", "aAbB\n", "ab\n\n(", "abc\n"};
    for (int round = 0; round < 5000; ++round) {
        const std::string& alphabet = alphabets[round % std::size(alphabets)];
        // Every seventh round allows files up to 200 bytes instead of 40; each marker is one to
        // three characters.
        std::uniform_int_distribution<std::size_t> len(0, round % 7 == 0 ? 200 : 40), mlen(1, 3);
        std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
        auto text = [&](std::size_t n) {
            std::string s;
            for (std::size_t k = 0; k < n; ++k)
                s += alphabet[pick(rng)];
            return s;
        };
        const std::string file = text(len(rng));
        const std::string x = text(mlen(rng)), y = text(mlen(rng));
        // block cycles through 1 to 17 each round while readSize steps once every 17 rounds: round
        // 20 gives block 4 and readSize 2.
        const std::size_t block = 1 + round % 17, readSize = 1 + (round / 17) % 17;
        const std::vector<Placed> want = oracle(file, x, y);
        ASSERT_EQ(streamed(file, "windows-1252", x, y, block, readSize), want)
            << block << "/" << readSize << " file=" << file << " x=" << x << " y=" << y;
        // A holdUpTo of 0 to 3 sends most M through the read-again path, and the results must not
        // change.
        ASSERT_EQ(streamed(file, "windows-1252", x, y, block, readSize, round % 4), want)
            << "held up to " << round % 4 << ", " << block << "/" << readSize << " file=" << file
            << " x=" << x << " y=" << y;
    }
}

TEST(ResultPlace, CountsBytesOnDisk) {
    struct Case {
        const char* what;
        std::string file;
        const char* encoding;
        ResultPlace place, xPlace;
    };
    const std::string le = "\xFF\xFE";
    // Widens each ASCII byte to a little-endian unit by adding a zero byte after it.
    auto utf16 = [](std::string_view ascii) {
        std::string out;
        for (char c : ascii) {
            out += c;
            out += '\0';
        }
        return out;
    };
    // Offsets count bytes on disk, byte-order mark included: with a 2-byte mark and 2 bytes per
    // character, x after "a\nb" lies at 2 + 2 * 3 = 8 and M, three characters later, at 14.
    const Case cases[] = {
        {"byte-order mark of UTF-8", "\xEF\xBB\xBF\n<k>v</k>", "auto", {7, 2}, {4, 2}},
        {"UTF-16 with its mark",
         le + utf16("a\nb<k>v</k>"),
         "auto",
         {2 + 2 * 6, 2},
         {2 + 2 * 3, 2}},
        {"UTF-16, a surrogate pair and a lone one in front",
         le + std::string("\x3D\xD8\x00\xDE\x00\xD8", 6) + utf16("\n<k>v</k>"),
         "auto",
         {2 + 4 + 2 + 2 * 4, 2},
         {2 + 4 + 2 + 2, 2}},
        {"UTF-8 read as such, bytes that are no character in front",
         "\xFF\xC3\n<k>\xE9</k>",
         "utf-8",
         {6, 2},
         {3, 2}},
        {"UTF-8 letters in front", "\u00E9\u20AC\n<k>v</k>", "auto", {9, 2}, {6, 2}},
    };
    for (const Case& c : cases) {
        for (std::size_t block : {1, 3, 64}) {
            // Each case runs with small and large blocks and with holdUpTo 0, so places must agree
            // whether M was held or read again.
            for (std::size_t holdUpTo : {FileSearch::kHoldUpTo, std::size_t{0}}) {
                const std::vector<Placed> found =
                    streamed(c.file, c.encoding, "<k>", "</k>", block, 2, holdUpTo);
                ASSERT_EQ(found.size(), 1u) << c.what;
                EXPECT_EQ(found[0].place, c.place) << c.what << " block " << block;
                EXPECT_EQ(found[0].xPlace, c.xPlace) << c.what << " block " << block;
            }
        }
    }
}

// A 70000-byte run with a single other byte checks the count over a long stretch; the 5000-byte
// slice starting at 1 ends before that byte and so holds only line feeds.
TEST(ResultPlace, CountsLineFeedsInLongRuns) {
    std::string text(70000, '\n');
    text[12345] = 'a';
    EXPECT_EQ(countLineFeeds(text), 69999u);
    EXPECT_EQ(countLineFeeds(std::string_view(text).substr(1, 5000)), 5000u);
}

}  // namespace
}  // namespace corvina

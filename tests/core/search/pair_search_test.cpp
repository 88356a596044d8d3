// The engine against a word-for-word oracle of the block search: lower-case
// the whole working text, find x, find y after it, cut the stretch out with
// ReplaceFirst, start again from the beginning.

#include "search/pair_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "piece_feed.h"
#include "replace_first.h"
#include "text/code_page.h"

namespace corvina {
namespace {

const FoldTable& fold() {
    return CodePage::standard().fold();
}

std::string lower(std::string_view s) {
    std::string out;
    for (unsigned char c : s)
        out += static_cast<char>(fold()[c]);
    return out;
}

struct Markers {
    std::string x, y;
};

std::vector<std::string> oracle(std::string b, const Markers& mk) {
    std::vector<std::string> found;
    for (;;) {
        const std::string lb = lower(b), lx = lower(mk.x), ly = lower(mk.y);
        if (lb.find(lx) == std::string::npos || lb.find(ly) == std::string::npos)
            break;
        const std::size_t p = lb.find(lx);
        const std::string t = b.substr(p + mk.x.size());
        const std::size_t q = lower(t).find(ly);
        if (q == std::string::npos)
            break;
        found.push_back(t.substr(0, q));
        const std::string s = b.substr(p, mk.x.size() + q + mk.y.size());
        b = ReplaceFirst(b, s, "");
    }
    return found;
}

using Found = std::vector<std::string>;

// The search, fed `piece` bytes at a time into a window that asks for
// `block` bytes at a time (reading ahead on a thread for odd blocks). An M
// longer than `holdUpTo` is let go and taken from the text again.
Found streamed(std::string_view text, const Markers& mk, std::size_t piece, std::size_t block,
               std::size_t budget = kNoBudget, std::size_t holdUpTo = BytePairSearch::kHoldAll) {
    PieceFeed feed(text, piece);
    TextWindow window(feed, TextWindow::Units::Bytes, block, 0, block % 2 == 1);
    const PairMarkers<FoldedFinder> markers(mk.x, mk.y, fold());
    BytePairSearch search(window, markers, nullptr, holdUpTo);
    Found found;
    StreamPair pair;
    for (;;) {
        const SearchStep step = search.next(pair, budget);
        if (step == SearchStep::Finished)
            break;
        if (step == SearchStep::Pair && pair.longM)
            found.emplace_back(text.substr(pair.longM->sourceAt, pair.longM->size));
        else if (step == SearchStep::Pair)
            found.emplace_back(pair.m);
    }
    return found;
}

// The text in one piece, as bytes in memory are handed out.
Found engine(std::string_view text, const Markers& mk, std::size_t budget = kNoBudget) {
    return streamed(text, mk, text.size() + 1, std::max<std::size_t>(text.size(), 1) + 64, budget);
}

Found engine(std::string_view text, std::string x, std::string y) {
    return engine(text, Markers{std::move(x), std::move(y)});
}

TEST(PairSearch, EdgeCases) {
    struct Case {
        const char* what;
        std::string text, x, y;
        Found want;
    };
    const Case cases[] = {
        {"worked example", "The rain in Spain falls mainly on the plain.", "p", "n", {"ai", "lai"}},
        {"markers in another case", "xxstart1endyy", "START", "END", {"1"}},
        {"y only before x", "y1 x2", "x", "y", {}},
        {"y right after x", "ab", "a", "b", {""}},
        {"nesting", "((a))", "(", ")", {"(a"}},
        {"x equals y", "|a|b|c|", "|", "|", {"a", "c"}},
        {"x formed across a cut", "aab1]b2]", "ab", "]", {"1", "2"}},
        {"CR LF kept", "<k>a\r\nb</k>", "<k>", "</k>", {"a\r\nb"}},
        {"NUL bytes",
         std::string("<\0>x\0y</\0>", 10),
         std::string("<\0>", 3),
         std::string("</\0>", 4),
         {std::string("x\0y", 3)}},
        {"empty text", "", "a", "b", {}},
        {"Latin letters fold", "\xC0\xC9t\xE9\xE0", "\xE0\xE9", "\xC9\xC0", {"t"}},
        {"Ÿ and Š fold to ÿ and š", "\x9F\x8Az\xFF\x9A", "\xFF\x9A", "\x9F\x8A", {"z"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine(c.text, c.x, c.y), c.want) << c.what;
        EXPECT_EQ(oracle(c.text, {c.x, c.y}), c.want) << c.what << " (oracle)";
    }
}

TEST(PairSearch, PairsAroundTheOldBlockBoundaryAreFound) {
    // Files used to be searched in blocks of 65,536 bytes, each by itself.
    std::string across(65536, '.');
    across.replace(65534, 2, "<k>v</k>");  // x before byte 65,536, y after it
    std::string exact(65536, '.');
    exact.replace(65536 - 8, 8, "<k>w</k>");  // a file of exactly 65,536 bytes
    EXPECT_EQ(engine(across, "<k>", "</k>"), Found{"v"});
    EXPECT_EQ(engine(exact, "<k>", "</k>"), Found{"w"});
}

TEST(PairSearch, JoinEatsBackIntoEarlierKeptText) {
    // Every cut leaves an "a" in front of the next "bc", so x = "ab" keeps
    // forming across the join and eats the run of a's from its end.
    std::string text = std::string(50, 'a') + "bc" + std::string(20, 'B') + "C";
    for (int i = 0; i < 20; ++i)
        text += "bC";
    EXPECT_EQ(engine(text, "ab", "c"), oracle(text, {"ab", "c"}));
}

std::string randomText(std::mt19937& rng, std::string_view alphabet, std::size_t maxLen) {
    std::uniform_int_distribution<std::size_t> len(0, maxLen);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string s(len(rng), ' ');
    for (char& c : s)
        c = alphabet[pick(rng)];
    return s;
}

std::string randomMarker(std::mt19937& rng, std::string_view alphabet) {
    std::string m;
    while (m.empty())
        m = randomText(rng, alphabet, 3);
    return m;
}

TEST(PairSearch, AgreesWithTheOracleOnGeneratedInputs) {
    std::mt19937 rng(20261212);
    const std::string alphabets[] = {"ab", "abAB", "aAbB()", std::string("ab\xC9\xE9\0", 5), "abc"};
    int compared = 0;
    for (int round = 0; round < 60000; ++round) {
        const std::string& alphabet = alphabets[round % std::size(alphabets)];
        std::string text = randomText(rng, alphabet, round % 7 == 0 ? 200 : 40);
        Markers mk{randomMarker(rng, alphabet), randomMarker(rng, alphabet)};
        if (round % 5 == 0)
            mk.y = mk.x;
        Found want = oracle(text, mk);
        ASSERT_EQ(engine(text, mk), want) << "text=" << text << " x=" << mk.x << " y=" << mk.y;
        std::size_t budget = 1 + round % 5;
        ASSERT_EQ(engine(text, mk, budget), want)
            << "budget " << budget << " text=" << text << " x=" << mk.x << " y=" << mk.y;
        ++compared;
    }
    EXPECT_EQ(compared, 60000);
}

TEST(StreamSearch, AgreesWithTheOracleWhateverTheBufferSize) {
    // Buffers of 1 to 17 bytes put every boundary everywhere: x, y and M
    // split across refills, and a cut whose join forms a new x across one.
    std::mt19937 rng(1414);
    const std::string alphabets[] = {"ab", "abAB", "aAbB()", std::string("ab\xC9\xE9\0", 5), "abc"};
    for (int round = 0; round < 30000; ++round) {
        const std::string& alphabet = alphabets[round % std::size(alphabets)];
        std::string text = randomText(rng, alphabet, round % 7 == 0 ? 200 : 40);
        Markers mk{randomMarker(rng, alphabet), randomMarker(rng, alphabet)};
        if (round % 5 == 0)
            mk.y = mk.x;
        const Found want = oracle(text, mk);
        const std::size_t piece = 1 + round % 17, block = 1 + (round / 17) % 17;
        ASSERT_EQ(streamed(text, mk, piece, block), want)
            << "piece " << piece << " block " << block << " text=" << text << " x=" << mk.x
            << " y=" << mk.y;
        ASSERT_EQ(streamed(text, mk, 64, 64, 1 + round % 3), want) << "budget, text=" << text;
        ASSERT_EQ(streamed(text, mk, piece, block, 1 + round % 3, round % 4), want)
            << "held up to " << round % 4 << ", piece " << piece << " block " << block
            << " text=" << text << " x=" << mk.x << " y=" << mk.y;
    }
}

TEST(StreamSearch, KeepsOnlyWhatAJoinCanReach) {
    // Each join eats one more 'a' from the text in front of the first cut:
    // all of that run stays reachable, however long.
    std::string text = std::string(300, 'a') + "bc";
    for (int i = 0; i < 250; ++i)
        text += "bC";
    for (std::size_t block : {1, 3, 16, 1000})
        EXPECT_EQ(streamed(text, {"ab", "c"}, 7, block), oracle(text, {"ab", "c"})) << block;
}

}  // namespace
}  // namespace corvina

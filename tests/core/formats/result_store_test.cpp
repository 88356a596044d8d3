/*
 * Tests the result store, an ordered list of texts with an index for duplicates, and the helpers
 * that shape a result with its markers and offer it under an adding rule. The tests check which
 * texts end up in the list, in what order, and whether contains answers as the list stands after
 * appends, removal by position, clearing, copying and moving. An item added by any route counts as
 * a duplicate for later offers.
 */
#include "formats/result_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace corvina {
namespace {

// Copies every item out in order, so a whole store can be compared with an expected vector.
std::vector<std::string> items(const ResultStore& store) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < store.size(); ++i)
        out.emplace_back(store.at(i));
    return out;
}

TEST(ResultStore, ShapingPutsTheTypedMarkersAroundM) {
    struct Case {
        bool x, y;
        const char* want;
    };
    for (Case c : {Case{false, false, "one"}, Case{true, false, "<B>one"},
                   Case{false, true, "one</B>"}, Case{true, true, "<B>one</B>"}}) {
        std::string out;
        // The two flags pick which markers go around M: {true, false} puts only the first one in
        // front.
        shapeResult(out, "<B>", "one", "</B>", {c.x, c.y});
        EXPECT_EQ(out, c.want);
    }
}

TEST(ResultStore, AddingRule) {
    struct Offer {
        const char* rPrime;
        const char* name;
    };
    struct Case {
        const char* what;
        AddingRule rule;
        std::vector<Offer> offers;
        std::vector<std::string> want;
    };
    // The first rule flag lets duplicates in and the second puts the file name and one blank in
    // front; the comparison is case-sensitive, and with names on it covers the whole "name R'"
    // text, so the same R' from another file is kept.
    const Case cases[] = {
        {"empty R' never added", {true, true}, {{"", "/a.txt"}}, {}},
        {"duplicates dropped", {false, false}, {{"A", "/a"}, {"A", "/b"}, {"a", "/b"}}, {"A", "a"}},
        {"duplicates kept", {true, false}, {{"A", "/a"}, {"A", "/b"}}, {"A", "A"}},
        {"name and one blank", {true, true}, {{"A", "/data/a.txt"}}, {"/data/a.txt A"}},
        {"same file, same R' dropped with names",
         {false, true},
         {{"A", "/a"}, {"A", "/a"}, {"A", "/b"}},
         {"/a A", "/b A"}},
    };
    for (const Case& c : cases) {
        ResultStore store;
        for (const Offer& o : c.offers)
            offerResult(store, o.rPrime, o.name, c.rule);
        EXPECT_EQ(items(store), c.want) << c.what;
    }
}

TEST(ResultStore, EarlierItemsCountAsDuplicatesWhateverAddedThem) {
    ResultStore store;
    // With names on, "A" from file "b" becomes "b A", which the earlier item already holds, so it
    // is refused.
    offerResult(store, "b A", "", {true, false});
    EXPECT_FALSE(offerResult(store, "A", "b", {false, true}));
    // Written straight into the store: taken back all the same.
    const auto writes = [](const char* rPrime, bool whole) {
        return [=](std::string& out) {
            out.append(rPrime);
            return whole;
        };
    };
    EXPECT_FALSE(offerWrittenResult(store, "b", {false, true}, writes("A", true)));
    EXPECT_TRUE(offerWrittenResult(store, "b", {false, true}, writes("B", true)));
    EXPECT_FALSE(offerWrittenResult(store, "b", {true, true}, writes("", true)));
    EXPECT_FALSE(offerWrittenResult(store, "b", {true, true}, writes("C", false)));
    EXPECT_EQ(items(store), (std::vector<std::string>{"b A", "b B"}));
}

TEST(ResultStore, StaysExactAcrossGrowthAndRemoval) {
    ResultStore store;
    // Appends 5000 texts with 3000 distinct values, since i % 3000 repeats 0 to 1999, growing the
    // index well past a small size.
    for (int i = 0; i < 5000; ++i)
        store.append(std::to_string(i % 3000));
    EXPECT_EQ(store.size(), 5000u);
    EXPECT_TRUE(store.contains("2999"));
    EXPECT_FALSE(store.contains("3000"));
    std::vector<int> gone;
    // Gathers every position whose text does not end in 7, so the kept rows are "7", "17" and so
    // on, and contains must forget removed texts such as "2999".
    for (std::size_t i = 0; i < store.size(); ++i) {
        if (store.at(i).back() != '7')
            gone.push_back(static_cast<int>(i));
    }
    store.removeAt(gone);
    EXPECT_EQ(store.at(0), "7");
    EXPECT_TRUE(store.contains("2997"));
    EXPECT_FALSE(store.contains("2999"));
    // Clearing has to empty the index as well as the list, so "7" is no longer found.
    store.clear();
    EXPECT_FALSE(store.contains("7"));
    EXPECT_TRUE(store.empty());
}

TEST(ResultStore, RemovalByPositionKeepsOrderAndTheDuplicateTest) {
    ResultStore store;
    for (const char* t : {"a", "b", "a", "c", "d", "c"})
        store.append(t);
    EXPECT_TRUE(store.contains("d"));
    // Positions 0, 3 and 4 go; the repeated 4 and the 9 past the end change nothing, which leaves
    // b, a and c in their old order.
    store.removeAt({0, 3, 4, 4, 9});  // a repeated or unlisted position is harmless
    ASSERT_EQ(store.size(), 3u);
    EXPECT_EQ(store.at(0), "b");
    EXPECT_EQ(store.at(1), "a");
    EXPECT_EQ(store.at(2), "c");
    EXPECT_TRUE(store.contains("a"));  // its other copy is still listed
    EXPECT_FALSE(store.contains("d"));
    store.append("d");
    EXPECT_TRUE(store.contains("d"));
}

// The rows kept between two removed ones move down together: runs at the
// start, in the middle and at the end, texts of different lengths.
TEST(ResultStore, RemovalByPositionMovesRunsOfKeptRows) {
    const std::vector<std::vector<int>> removals = {
        {},        {0},          {9},    {0, 1, 2},   {4, 5, 6},
        {7, 8, 9}, {1, 3, 5, 7}, {0, 9}, {-1, 2, 12}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
    };
    for (const std::vector<int>& removal : removals) {
        ResultStore store;
        std::vector<std::string> expected;
        for (int i = 0; i < 10; ++i) {
            // Texts of one to four letters, each with its own letter, so runs that move are told
            // apart and differ in length.
            const std::string text(static_cast<std::size_t>(i % 4 + 1), static_cast<char>('a' + i));
            store.append(text);
            // Removal lists also hold -1 and 12, which match no row, so those positions are
            // expected to be ignored.
            if (std::find(removal.begin(), removal.end(), i) == removal.end())
                expected.push_back(text);
        }
        store.removeAt(removal);
        EXPECT_EQ(items(store), expected) << ::testing::PrintToString(removal);
        for (const std::string& text : expected)
            EXPECT_TRUE(store.contains(text)) << text;
    }
}

// Look-ups begun ahead of their decision, in batches, across the growth of
// the index to a size that lies on the system's own pages; then the store
// copied, moved and given back.
TEST(ResultStore, BatchedLookupsStayExactAcrossALargeIndex) {
    constexpr int kTexts = 200000;
    ResultStore store;
    std::size_t appended = 0;
    // Each batch of 16 first computes and prefetches every lookup and only then decides; texts
    // repeat after kTexts, so the second half adds nothing and exactly kTexts are appended.
    for (int begin = 0; begin < 2 * kTexts; begin += 16) {
        std::vector<std::string> texts;
        std::vector<ResultStore::Lookup> lookups;
        for (int i = begin; i < begin + 16; ++i) {
            texts.push_back(std::to_string(i % kTexts));
            // A lookup is computed from the text alone, before the batch's earlier appends grow
            // the index, and must still give the right answer afterwards.
            lookups.push_back(ResultStore::lookupOf(texts.back()));
            store.prefetch(lookups.back());
        }
        for (std::size_t k = 0; k < texts.size(); ++k)
            appended += store.appendIfNew(texts[k], lookups[k]) ? 1 : 0;
    }
    EXPECT_EQ(appended, std::size_t{kTexts});
    // The copy and the store moved from it must answer like the original: the moved one still
    // refuses an existing text and grows by one for a new one.
    ResultStore copy = store;
    EXPECT_TRUE(copy.contains("199999"));
    EXPECT_FALSE(copy.contains("200000"));
    ResultStore moved = std::move(copy);
    EXPECT_FALSE(moved.appendIfNew("123456"));
    EXPECT_TRUE(moved.appendIfNew("-1"));
    EXPECT_EQ(moved.size(), store.size() + 1);
}

}  // namespace
}  // namespace corvina

// The vectorised search against a plain one, over texts long enough to use
// the 16-byte scan, in code pages where a letter has one, two or three forms.

#include "search/folded_finder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "text/code_page.h"
#include "text/unicode_text.h"

namespace corvina {
namespace {

std::size_t plainFind(std::string_view text, std::string_view needle, const FoldTable& fold,
                      std::size_t from, std::size_t to) {
    for (std::size_t s = from; s < to && s + needle.size() <= text.size(); ++s) {
        bool all = true;
        for (std::size_t k = 0; k < needle.size() && all; ++k) {
            all = fold[static_cast<unsigned char>(text[s + k])] ==
                  fold[static_cast<unsigned char>(needle[k])];
        }
        if (all)
            return s;
    }
    return FoldedFinder::npos;
}

TEST(FoldedFinder, AgreesWithAPlainSearch) {
    struct Case {
        const char* codePage;
        std::string alphabet;
    };
    const Case cases[] = {
        {"windows-1252", "aAbB<>/ \xC9\xE9"},
        {"windows-1252", "eE"},
        {"ISO-8859-9", "iI\xDD\xFDx"},  // i, I, dotted capital I, dotless i: three forms of i
    };
    std::mt19937 rng(99);
    for (const Case& c : cases) {
        std::string error;
        auto page = CodePage::load(c.codePage, &error);
        ASSERT_TRUE(page) << error;
        std::uniform_int_distribution<std::size_t> pick(0, c.alphabet.size() - 1);
        auto randomText = [&](std::size_t n) {
            std::string s(n, ' ');
            for (char& ch : s)
                ch = c.alphabet[pick(rng)];
            return s;
        };
        for (int round = 0; round < 4000; ++round) {
            const std::string text = randomText(round % 257 + 20);  // several 64-byte steps
            const std::string needle = randomText(1 + round % 5);
            const FoldedFinder finder(needle, page->fold());
            const std::size_t from = round % 7;
            const std::size_t to = text.size() - round % 11;
            ASSERT_EQ(finder.find(text, from, to), plainFind(text, needle, page->fold(), from, to))
                << c.codePage << " text=" << text << " needle=" << needle;
            // Over all of it, what it says of ASCII holds.
            bool ascii = false;
            ASSERT_EQ(finder.findNoting(text, ascii), finder.find(text));
            EXPECT_TRUE(!ascii || isAscii(text)) << text;
        }
    }
}

TEST(FoldedFinder, TellsWhetherATextWithoutTheNeedleIsAllAscii) {
    const FoldTable& fold = CodePage::standard().fold();
    const FoldedFinder finder("start", fold);
    const std::string prose(300, 'w');
    bool ascii = false;
    EXPECT_EQ(finder.findNoting(prose, ascii), FoldedFinder::npos);
    // A byte beyond ASCII anywhere: first, where the scan's loads begin,
    // inside a step, in the last step, in the tail after the steps, last.
    for (std::size_t at : {0, 1, 2, 3, 100, 250, 255, 290, 299}) {
        std::string text = prose;
        text[at] = '\xE9';
        EXPECT_EQ(finder.findNoting(text, ascii), FoldedFinder::npos);
        EXPECT_FALSE(ascii) << at;
    }
    EXPECT_EQ(finder.findNoting(prose + "Start", ascii), 300u);
}

}  // namespace
}  // namespace corvina

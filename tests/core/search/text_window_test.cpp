// The window on a text read piece by piece, with and without reading ahead
// (one piece after the other, or at places by several threads at once):
// whatever is kept and however small the pieces, it shows the text in order,
// each byte once, and says where a stretch begins in the source.

#include "search/text_window.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "piece_feed.h"

namespace corvina {
namespace {

std::string sample(std::size_t size) {
    std::string s;
    for (std::size_t i = 0; s.size() < size; ++i)
        s += "<k>" + std::to_string(i * 7919 % 1000) + "</k> ";
    s.resize(size);
    return s;
}

TEST(TextWindow, ShowsTheTextInOrderWhateverIsKept) {
    const std::string text = sample(5000);
    // How much of what is shown each call keeps: nothing, a little, or all
    // of a long stretch (the buffers must grow, then give it back).
    struct Keep {
        const char* name;
        std::uint64_t (*from)(std::uint64_t begin, std::uint64_t end, int call);
    };
    const Keep keeps[] = {
        {"nothing", [](std::uint64_t, std::uint64_t end, int) { return end; }},
        {"three bytes", [](std::uint64_t begin, std::uint64_t end,
                           int) { return end - std::min<std::uint64_t>(3, end - begin); }},
        {"a long stretch now and then", [](std::uint64_t begin, std::uint64_t end,
                                           int call) { return call % 50 < 40 ? begin : end; }},
    };
    using Reads = PieceFeed::Reads;
    struct Reading {
        const char* name;
        bool ahead;
        Reads reads;
    };
    const Reading readings[] = {{"", false, Reads::OneAfterTheOther},
                                {", reading ahead", true, Reads::OneAfterTheOther},
                                {", reading ahead at places", true, Reads::AtPlaces}};
    for (const Reading& reading : readings) {
        for (const Keep& keep : keeps) {
            for (std::size_t block : {1, 2, 3, 7, 17, 64}) {
                SCOPED_TRACE(std::string(keep.name) + reading.name + ", block " +
                             std::to_string(block));
                PieceFeed feed(text, block, std::string::npos, reading.reads);
                TextWindow window(feed, TextWindow::Units::Bytes, block, 0, reading.ahead);
                std::string seen;
                std::size_t spent = 0;
                std::uint64_t keepFrom = 0;
                int quiet = 0;
                for (int call = 0; window.more(keepFrom, spent); ++call) {
                    ASSERT_EQ(window.text(), std::string_view(text).substr(
                                                 window.begin(), window.end() - window.begin()));
                    seen += window.text(std::max<std::uint64_t>(window.begin(), seen.size()),
                                        window.end());
                    // A quiet piece is the last one shown, and holds no '9'.
                    const std::uint64_t q = window.quietFrom();
                    ASSERT_GE(q, window.begin());
                    ASSERT_LE(window.end() - q, block);
                    ASSERT_EQ(window.text(q, window.end()).find('9'), std::string_view::npos);
                    quiet += q < window.end() ? 1 : 0;
                    // Where the kept stretch begins in the source.
                    ASSERT_EQ(window.sourceOffsetOf(window.begin()), window.begin());
                    keepFrom = keep.from(window.begin(), window.end(), call);
                }
                EXPECT_EQ(seen, text);
                EXPECT_EQ(spent, text.size());
                if (reading.reads == Reads::AtPlaces) {
                    EXPECT_GT(quiet, 0);
                }
            }
        }
    }
}

TEST(TextWindow, CutUnitsWaitAndAFailureReachesTheCaller) {
    // "é" (2 bytes) and "€" (3 bytes), cut by every piece size.
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "a\xC3\xA9\xE2\x82\xAC";
    for (bool ahead : {false, true}) {
        for (std::size_t block : {1, 2, 4, 5}) {
            PieceFeed feed(text, block);
            TextWindow window(feed, TextWindow::Units::Utf8, block, 0, ahead);
            std::size_t spent = 0;
            while (window.more(window.end(), spent)) {
                const unsigned char last = static_cast<unsigned char>(window.text().back());
                EXPECT_TRUE(last < 0x80 || last == 0xA9 || last == 0xAC) << block;
            }
            EXPECT_EQ(spent, text.size());
        }
        PieceFeed failing(text, 8, 300);
        TextWindow window(failing, TextWindow::Units::Utf8, 8, 0, ahead);
        std::size_t spent = 0;
        EXPECT_THROW(while (window.more(window.end(), spent)){}, std::runtime_error);
        EXPECT_LE(spent, 300u);
    }
}

TEST(TextWindow, ReadAtPlacesTheTextEndsWhereAReadFailedOrCameShort) {
    std::string text;
    for (int i = 0; i < 400; ++i)
        text += "line " + std::to_string(i) + "\n";
    // Pieces claimed after the one that failed or came short are read too,
    // by the other threads, and never shown.
    for (std::size_t block : {1, 5, 64}) {
        for (bool fails : {true, false}) {
            SCOPED_TRACE((fails ? "failed, block " : "came short, block ") + std::to_string(block));
            PieceFeed feed(text, block, fails ? 1000 : std::string::npos,
                           PieceFeed::Reads::AtPlaces, fails ? std::string::npos : 1000);
            TextWindow window(feed, TextWindow::Units::Bytes, block, 0, true);
            std::string seen;
            std::size_t spent = 0;
            while (window.more(window.end(), spent))
                seen += window.text();
            EXPECT_EQ(seen, text.substr(0, 1000));
            EXPECT_EQ(feed.error(), fails ? EIO : 0);
        }
    }
}

}  // namespace
}  // namespace corvina

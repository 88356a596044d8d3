#include "formats/scramble.h"

#include <gtest/gtest.h>

namespace corvina {
namespace {

TEST(Scramble, RoundTripsEveryByteButZeroAtAnyLength) {
    std::string all;
    for (int c = 1; c <= 255; ++c)
        all += static_cast<char>(c);
    std::string longText;
    while (longText.size() < 100000)  // far past a 16-bit count
        longText += all;
    for (const std::string& text : {std::string(), all, longText}) {
        const std::string scrambled = ScrambleText(text, "moorland");
        EXPECT_EQ(scrambled.size(), text.size());
        EXPECT_EQ(scrambled.find('\0'), std::string::npos);
        EXPECT_EQ(UnscrambleText(scrambled, "moorland"), text);
    }
}

TEST(Scramble, ShiftsByTheKeyAndWraps) {
    // A key byte of 200 takes 100 to 45 (100 + 200 - 255) and back.
    const std::string key = "\xC8";
    EXPECT_EQ(ScrambleText("\x64", key), "\x2D");
    EXPECT_EQ(UnscrambleText("\x2D", key), "\x64");
    // The key cycles: "moorland" adds m, o, o, r, l, a, n, d, then m again.
    EXPECT_EQ(ScrambleText(std::string(9, '\x01'), "moorland"), "nppsmboen");
    EXPECT_EQ(ScrambleText("\xFF", "m"), std::string(1, static_cast<char>(0x6D)));
}

}  // namespace
}  // namespace corvina

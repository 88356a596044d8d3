// The generated case table against the build host's ICU, for every code point.

#include <gtest/gtest.h>

#include <vector>

#include "host_text.h"
#include "text/unicode_case.h"

namespace corvina {
namespace {

// Each code point's key from the shared table must equal the host ICU key, and each key's list of
// forms is rebuilt here. Keys index the vector directly, so every key of a code point must lie
// below 0x110000.
TEST(CaseTable, EveryCodePointHasTheKeyIcuGives) {
    std::vector<std::vector<char32_t>> forms(0x110000);
    for (char32_t c = 0; c < 0x110000; ++c) {
        const char32_t key = host::caseKey(c);
        ASSERT_EQ(caseKey(c), key) << std::hex << static_cast<unsigned>(c);
        forms[key].push_back(c);
    }
    // Forms were appended in rising code-point order, so formsWithCaseKey must list them ascending
    // too.
    for (char32_t key = 0; key < 0x110000; ++key)
        ASSERT_EQ(formsWithCaseKey(key), forms[key]) << std::hex << static_cast<unsigned>(key);
}

TEST(CaseTable, ValuesBeyondUnicodeAreTheirOwnKeys) {
    // Values up to the largest 32-bit one, past the table, fold to themselves alone.
    for (char32_t c : {char32_t{0x110000}, char32_t{0x7FFFFFFF}, char32_t{0xFFFFFFFF}}) {
        EXPECT_EQ(caseKey(c), c);
        EXPECT_EQ(formsWithCaseKey(c), std::vector<char32_t>{c});
    }
}

}  // namespace
}  // namespace corvina

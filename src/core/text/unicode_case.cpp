#include "text/unicode_case.h"

#include <algorithm>
#include <cstdint>

// Made from Unicode's data on the build host: the engine needs no Unicode
// library where it runs, and every build reads letters alike.
#include "text/generated/case_table.h"

namespace corvina {

char32_t caseKey(char32_t c) {
    using namespace text;
    if (c >= kCaseTableEnd)
        return c;
    const std::uint8_t block = kCaseBlockOf[c >> kCaseBlockBits];
    return c + static_cast<char32_t>(kCaseDeltas[kCaseBlocks[block][c & kCaseBlockMask]]);
}

std::vector<char32_t> formsWithCaseKey(char32_t key) {
    // The variants are ordered by their keys: those of this one lie together.
    const auto keyOf = [](char32_t c) { return caseKey(c); };
    const auto variants = std::ranges::equal_range(text::kCaseVariants, key, {}, keyOf);
    std::vector<char32_t> forms(variants.begin(), variants.end());
    if (caseKey(key) == key)
        forms.insert(std::ranges::upper_bound(forms, key), key);
    return forms;
}

}  // namespace corvina

#pragma once
// Unicode's simple lower-case mapping (one code point to one), and the way
// back: every code point whose lower case is a given one. Files read as
// UTF-8 or UTF-16 are searched with these; single-byte code pages keep
// their own byte tables (code_page.h).

#include <vector>

namespace corvina {

char32_t unicodeLower(char32_t c);

// Every code point c with unicodeLower(c) == lower, in ascending order. Empty
// when nothing lowers to `lower` (a capital letter, for instance, lowers to
// something else and so is never a lower case itself).
const std::vector<char32_t>& formsLoweringTo(char32_t lower);

}  // namespace corvina

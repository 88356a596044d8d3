#pragma once
// When two characters are the same letter. Each character has a case key:
// Unicode's simple lower case of it, then the simple case folding of that
// (one code point to one, so a match never changes length in characters).
// Two characters read alike when their keys are equal: Σ, σ and ς; s, S and
// ſ; µ and μ; İ and i; the Kelvin sign and k; ẞ and ß (but ß is never "ss").
// Files read as UTF-8 or UTF-16 are searched with these; single-byte code
// pages bake the same rule into their byte tables (code_page.h).

#include <vector>

namespace corvina {

char32_t caseKey(char32_t c);

// Every code point c with caseKey(c) == key, in ascending order. Empty when
// nothing has that key (a capital letter, for instance, is never a key).
std::vector<char32_t> formsWithCaseKey(char32_t key);

}  // namespace corvina

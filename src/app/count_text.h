#pragma once
// Counts as the window shows them: digits in groups of three ("20,000"),
// and the noun in the singular for one ("1 file", "312 files").

#include <string>

namespace corvina::app {

std::string groupedNumber(long long n);
std::string countOf(long long n, const char* one, const char* many);
// How much of `all` is done, in whole percent ("40%").
std::string percentOf(long long done, long long all);

}  // namespace corvina::app

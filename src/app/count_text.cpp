/*
 * Formats counts for the window: groupedNumber adds commas between groups of three digits, countOf
 * adds the noun in the singular or plural, and percentOf truncates to whole percent.
 */
#include "app/count_text.h"

namespace corvina::app {

std::string groupedNumber(long long n) {
    const std::string digits = std::to_string(n < 0 ? -n : n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before digit i when the digits from i on number a multiple of three: in
        // 20000, i=2 leaves three, giving "20,000".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return n < 0 ? '-' + out : out;
}

std::string countOf(long long n, const char* one, const char* many) {
    return groupedNumber(n) + ' ' + (n == 1 ? one : many);
}

std::string percentOf(long long done, long long all) {
    // A total of zero or less counts as done, giving "100%".
    return std::to_string(all > 0 ? done * 100 / all : 100) + '%';
}

}  // namespace corvina::app

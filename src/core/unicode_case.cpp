#include "unicode_case.h"

#include <unicode/uchar.h>
#include <unicode/uset.h>

#include <algorithm>
#include <unordered_map>

namespace corvina {

namespace {

using Forms = std::unordered_map<char32_t, std::vector<char32_t>>;

// The letters whose lower case differs from themselves, grouped by that
// lower case. Built once from the property set rather than by asking every
// one of the 1.1 million code points, which would cost milliseconds per run.
Forms buildForms() {
    Forms forms;
    UErrorCode status = U_ZERO_ERROR;
    USet* changing = uset_openEmpty();
    uset_applyIntPropertyValue(changing, UCHAR_CHANGES_WHEN_LOWERCASED, 1, &status);
    if (U_SUCCESS(status)) {
        const int32_t ranges = uset_getItemCount(changing);
        for (int32_t r = 0; r < ranges; ++r) {
            UChar32 first = 0, last = 0;
            UErrorCode itemStatus = U_ZERO_ERROR;
            if (uset_getItem(changing, r, &first, &last, nullptr, 0, &itemStatus) != 0)
                continue;  // a string, not a range
            for (UChar32 c = first; c <= last; ++c) {
                const auto lower = static_cast<char32_t>(u_tolower(c));
                if (lower != static_cast<char32_t>(c))
                    forms[lower].push_back(static_cast<char32_t>(c));
            }
        }
    }
    uset_close(changing);
    return forms;
}

}  // namespace

char32_t unicodeLower(char32_t c) {
    if (c > 0x10FFFF)
        return c;
    return static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
}

const std::vector<char32_t>& formsLoweringTo(char32_t lower) {
    static const Forms forms = buildForms();
    thread_local std::unordered_map<char32_t, std::vector<char32_t>> cache;
    auto cached = cache.find(lower);
    if (cached != cache.end())
        return cached->second;
    std::vector<char32_t> all;
    if (unicodeLower(lower) == lower)
        all.push_back(lower);
    auto it = forms.find(lower);
    if (it != forms.end())
        all.insert(all.end(), it->second.begin(), it->second.end());
    std::sort(all.begin(), all.end());
    return cache.emplace(lower, std::move(all)).first->second;
}

}  // namespace corvina

#include "unicode_case.h"

#include <unicode/uchar.h>
#include <unicode/uset.h>

#include <algorithm>
#include <unordered_map>

namespace corvina {

namespace {

using Forms = std::unordered_map<char32_t, std::vector<char32_t>>;

char32_t keyOf(UChar32 c) {
    return static_cast<char32_t>(u_foldCase(u_tolower(c), U_FOLD_CASE_DEFAULT));
}

// The characters whose key differs from themselves, grouped by that key.
// Each of them changes under some case mapping (the prosgegrammeni, whose
// canonical form already is ι, escapes the case-folding property but not
// the case-mapping one), so the two property sets hold them all. Built from
// those rather than by asking every one of the 1.1 million code points,
// which would cost milliseconds per run.
Forms buildForms() {
    Forms forms;
    UErrorCode status = U_ZERO_ERROR;
    USet* changing = uset_openEmpty();
    USet* folding = uset_openEmpty();
    uset_applyIntPropertyValue(changing, UCHAR_CHANGES_WHEN_CASEMAPPED, 1, &status);
    uset_applyIntPropertyValue(folding, UCHAR_CHANGES_WHEN_CASEFOLDED, 1, &status);
    uset_addAll(changing, folding);
    if (U_SUCCESS(status)) {
        const int32_t ranges = uset_getItemCount(changing);
        for (int32_t r = 0; r < ranges; ++r) {
            UChar32 first = 0, last = 0;
            UErrorCode itemStatus = U_ZERO_ERROR;
            if (uset_getItem(changing, r, &first, &last, nullptr, 0, &itemStatus) != 0)
                continue;  // a string, not a range
            for (UChar32 c = first; c <= last; ++c) {
                const char32_t key = keyOf(c);
                if (key != static_cast<char32_t>(c))
                    forms[key].push_back(static_cast<char32_t>(c));
            }
        }
    }
    uset_close(folding);
    uset_close(changing);
    return forms;
}

}  // namespace

char32_t caseKey(char32_t c) {
    if (c > 0x10FFFF)
        return c;
    return keyOf(static_cast<UChar32>(c));
}

const std::vector<char32_t>& formsWithCaseKey(char32_t key) {
    static const Forms forms = buildForms();
    thread_local std::unordered_map<char32_t, std::vector<char32_t>> cache;
    auto cached = cache.find(key);
    if (cached != cache.end())
        return cached->second;
    std::vector<char32_t> all;
    if (caseKey(key) == key)
        all.push_back(key);
    auto it = forms.find(key);
    if (it != forms.end())
        all.insert(all.end(), it->second.begin(), it->second.end());
    std::sort(all.begin(), all.end());
    return cache.emplace(key, std::move(all)).first->second;
}

}  // namespace corvina

/*
 * Finds a typed marker in UTF-8 text without regard to case: each character of the marker becomes
 * a class holding the UTF-8 form of every character sharing its case key. The constructor picks a
 * run of classes and two byte offsets in it whose allowed bytes are rarest. The scans test those
 * two offsets at many positions at once (32 bytes with AVX2 or 16 with SSE2 when each offset
 * allows at most four bytes, one position at a time otherwise). Each position passing both is
 * confirmed by check, which walks the classes before the run backwards and the rest forwards.
 */
#include "search/unicode_finder.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define CORVINA_AVX2 1
#endif

#include "text/code_page.h"
#include "text/unicode_case.h"

namespace corvina {

namespace {

// Rough frequency of a byte in UTF-8 text of any language: higher is more
// common. Lead bytes of letters outside ASCII are frequent in Greek or
// Russian text; a given continuation byte is much rarer.
int commonness(std::uint8_t b) {
    // Weights add up per allowed byte, so an offset allowing e and E weighs 200 + 90 = 290, and
    // one allowing q and Q weighs 150 + 90 = 240.
    if (b == ' ')
        return 250;
    if (std::string_view("etaoinshr").find(static_cast<char>(b)) != std::string_view::npos)
        return 200;
    if (b >= 'a' && b <= 'z')
        return 150;
    if (b >= 0xC2 && b <= 0xF4)
        return 150;
    if (b >= '0' && b <= '9')
        return 100;
    if (b >= 'A' && b <= 'Z')
        return 90;
    if (b == '\n' || b == '\r' || b == '\t')
        return 80;
    if (b == '.' || b == ',' || b == '"' || b == '=' || b == '-')
        return 70;
    if (b < 0x80 && b >= 0x20)
        return 50;
    if (b >= 0x80 && b <= 0xBF)
        return 30;
    return 20;
}

// Forms are one to four bytes: a loop beats a call to memcmp.
inline bool sameBytes(const char* at, const std::string& form) {
    for (std::size_t k = 0; k < form.size(); ++k) {
        if (at[k] != form[k])
            return false;
    }
    return true;
}

}  // namespace

UnicodeFinder::UnicodeFinder(std::string_view needle, const UnicodeCase&) {
    std::size_t pos = 0;
    while (pos < needle.size()) {
        std::optional<char32_t> c = nextUtf8(needle, pos);
        // A needle that is not valid UTF-8 leaves no classes and no anchors, so find and
        // findNoting return npos for any text.
        if (!c) {
            classes_.clear();
            return;
        }
        std::vector<char32_t> codes = formsWithCaseKey(caseKey(*c));
        // The character itself is always a form, so the marker matches at least the text typed.
        if (std::find(codes.begin(), codes.end(), *c) == codes.end())
            codes.push_back(*c);
        Class cls;
        std::size_t longest = 0;
        for (char32_t code : codes) {
            std::string form;
            appendUtf8(code, form);
            longest = std::max(longest, form.size());
            cls.forms.push_back(std::move(form));
        }
        // size is the forms' shared length, or 0 when they differ: forms k, K and the three-byte
        // Kelvin sign give 1, 1 and 3, so size becomes 0.
        cls.size = cls.forms[0].size();
        for (const std::string& f : cls.forms) {
            if (f.size() != cls.size)
                cls.size = 0;
            // The sets of first and last bytes let matchFrom and matchBefore reject most places
            // with one table lookup before comparing any form.
            cls.firstByte[static_cast<unsigned char>(f.front())] = true;
            cls.lastByte[static_cast<unsigned char>(f.back())] = true;
        }
        // Summing the longest form of each class gives the most bytes a match can span.
        maxSize_ += longest;
        classes_.push_back(std::move(cls));
    }
    if (!classes_.empty())
        chooseAnchors();
}

// The bytes every form can have at each fixed distance from class `start`:
// through the classes whose forms all have one length, and the first byte
// of the class after them.
std::vector<UnicodeFinder::Anchor> UnicodeFinder::offsetsFrom(std::size_t start) const {
    // For classes {a,A}, {b,B} and then one of varying length, the offsets are 0 with {a,A}, 1
    // with {b,B} and 2 with the first bytes of the third class's forms.
    std::vector<Anchor> offsets;
    std::size_t offset = 0;
    for (std::size_t j = start; j < classes_.size(); ++j) {
        const Class& cls = classes_[j];
        // A class of varying length offers only its first byte, which every form has at offset 0;
        // later bytes lie at unknown distances, hence the break below.
        const std::size_t known = cls.size > 0 ? cls.size : 1;
        for (std::size_t k = 0; k < known; ++k) {
            Anchor a;
            a.offset = offset + k;
            for (const std::string& f : cls.forms) {
                auto b = static_cast<std::uint8_t>(f[k]);
                if (std::find(a.bytes.begin(), a.bytes.end(), b) == a.bytes.end())
                    a.bytes.push_back(b);
            }
            for (std::uint8_t b : a.bytes)
                a.weight += commonness(b);
            offsets.push_back(std::move(a));
        }
        if (cls.size == 0)
            break;
        offset += cls.size;
    }
    return offsets;
}

void UnicodeFinder::chooseAnchors() {
    double best = 0;
    for (std::size_t start = 0; start < classes_.size(); ++start) {
        // From a class that follows one of fixed length, the offsets are a
        // part of those seen from the class before it, so they can do no
        // better: only the first class and those after a class of varying
        // length are tried, which looks at each class once or twice (a long
        // marker is prepared in time linear in its length).
        if (start > 0 && classes_[start - 1].size > 0)
            continue;
        const std::vector<Anchor> offsets = offsetsFrom(start);
        // The rarest offset, then the rarest other one (the last on ties).
        std::size_t first = 0;
        for (std::size_t k = 1; k < offsets.size(); ++k) {
            if (offsets[k].weight < offsets[first].weight)
                first = k;
        }
        // second differs from first whenever there are two or more offsets; it equals first only
        // for a single offset, which the score penalises.
        std::size_t second = first;
        for (std::size_t k = offsets.size(); k-- > 0;) {
            if (k != first && (second == first || offsets[k].weight < offsets[second].weight))
                second = k;
        }
        // Lower is better; a single anchor filters far less than two.
        const double score =
            double(offsets[first].weight) * (second == first ? 4096.0 : offsets[second].weight);
        // Start 0 is always tried first, so best holds a real score before any comparison.
        if (start == 0 || score < best) {
            best = score;
            runStart_ = start;
            anchor_[0] = offsets[first];
            anchor_[1] = offsets[second];
        }
    }
    // maxBefore_ is how far past a match's start the run, and so a candidate position, can lie.
    maxBefore_ = 0;
    for (std::size_t j = 0; j < runStart_; ++j) {
        std::size_t longest = 0;
        for (const std::string& f : classes_[j].forms)
            longest = std::max(longest, f.size());
        maxBefore_ += longest;
    }
    // mostVariants_ picks the vector width below; member_ gives the scalar scan a table lookup per
    // anchor byte.
    mostVariants_ = std::max(anchor_[0].bytes.size(), anchor_[1].bytes.size());
    for (int a = 0; a < 2; ++a) {
        for (std::uint8_t b : anchor_[a].bytes)
            member_[a][b] = true;
    }
}

// Each class matches at most one form at a given place: UTF-8 is free of
// prefixes, and no form can end where another one ends unless it is the same.
bool UnicodeFinder::matchBefore(const char* text, const char*& at) const {
    for (std::size_t j = runStart_; j-- > 0;) {
        const Class& cls = classes_[j];
        // Reaching the text's start with classes left, or a byte no form of this class ends with,
        // rules the place out.
        if (at == text || !cls.lastByte[static_cast<unsigned char>(at[-1])])
            return false;
        if (cls.size == 1) {  // the byte was the whole form
            --at;
            continue;
        }
        bool found = false;
        for (const std::string& f : cls.forms) {
            // A form is compared only when that many bytes remain before at, so nothing before
            // text is read.
            if (static_cast<std::size_t>(at - text) >= f.size() && sameBytes(at - f.size(), f)) {
                at -= f.size();
                found = true;
                break;
            }
        }
        if (!found)
            return false;
    }
    return true;
}

bool UnicodeFinder::matchFrom(const char* end, const char*& at) const {
    for (std::size_t j = runStart_; j < classes_.size(); ++j) {
        const Class& cls = classes_[j];
        if (at == end || !cls.firstByte[static_cast<unsigned char>(*at)])
            return false;
        if (cls.size == 1) {
            ++at;
            continue;
        }
        bool found = false;
        for (const std::string& f : cls.forms) {
            if (static_cast<std::size_t>(end - at) >= f.size() && sameBytes(at, f)) {
                at += f.size();
                found = true;
                break;
            }
        }
        if (!found)
            return false;
    }
    return true;
}

std::size_t UnicodeFinder::check(std::string_view text, std::size_t c, std::size_t from,
                                 std::size_t to, std::size_t& end) const {
    const char* start = text.data() + c;
    // c is where class runStart_ is taken to begin; matchBefore moves start back over the classes
    // before it to where the match would begin.
    if (!matchBefore(text.data(), start))
        return npos;
    const auto s = static_cast<std::size_t>(start - text.data());
    // The start is checked against [from, to) before matching forward; the forward walk may run
    // past to, up to the text's end, so a match starting in range may end beyond it.
    if (s < from || s >= to)
        return npos;
    const char* stop = text.data() + c;
    if (!matchFrom(text.data() + text.size(), stop))
        return npos;
    end = static_cast<std::size_t>(stop - text.data());
    return s;
}

std::size_t UnicodeFinder::scanScalar(std::string_view text, std::size_t first, std::size_t from,
                                      std::size_t to, std::size_t& end) const {
    const auto& member = member_;
    // Candidates may lie up to maxBefore_ past to: with maxBefore_ 3 and to 10, c runs up to 12,
    // since a match starting at 9 can have its run begin at 12.
    const std::size_t reach = std::max(anchor_[0].offset, anchor_[1].offset);
    const std::size_t limit = std::min(text.size(), to + maxBefore_);
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    // Both anchor bytes at c plus their offsets must lie in the text: with reach 2 and a text of
    // 10 bytes, c stops at 7.
    for (std::size_t c = first; c < limit && c + reach < text.size(); ++c) {
        if (member[0][p[c + anchor_[0].offset]] && member[1][p[c + anchor_[1].offset]]) {
            std::size_t s = check(text, c, from, to, end);
            if (s != npos)
                return s;
        }
    }
    return npos;
}

#if defined(__SSE2__)
template <int Variants>
std::size_t UnicodeFinder::scanVector(std::string_view text, std::size_t from, std::size_t to,
                                      std::size_t& end, bool* ascii, std::size_t first,
                                      bool highSeen) const {
    __m128i want[2][Variants];
    for (int a = 0; a < 2; ++a) {
        for (int v = 0; v < Variants; ++v) {
            const auto& bytes = anchor_[a].bytes;
            // Anchors with fewer bytes than Variants repeat their last byte, so {a} with Variants
            // 2 compares against a twice and adds no false hit.
            want[a][v] =
                _mm_set1_epi8(static_cast<char>(bytes[std::min<std::size_t>(v, bytes.size() - 1)]));
        }
    }
    auto hits = [&](int a, __m128i block) {
        __m128i eq = _mm_cmpeq_epi8(block, want[a][0]);
        for (int v = 1; v < Variants; ++v)
            eq = _mm_or_si128(eq, _mm_cmpeq_epi8(block, want[a][v]));
        return eq;
    };
    auto load = [](const char* at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    };
    __m128i seen = _mm_setzero_si128();  // every byte loaded at the first anchor, or-ed
    const char* base = text.data();
    const std::size_t off0 = anchor_[0].offset, off1 = anchor_[1].offset;
    const std::size_t reach = std::max(off0, off1) + 16;
    const std::size_t limit = std::min(text.size(), to + maxBefore_);
    // npos means a direct call starting at from; otherwise the scan goes on where the 32-byte scan
    // stopped.
    std::size_t c = first == npos ? from : first;
    // Both 16-byte loads must fit in the text, and the block's sixteen candidates must all lie
    // before limit.
    while (c + reach <= text.size() && c + 16 <= limit) {
        const __m128i first = load(base + c + off0);
        seen = _mm_or_si128(seen, first);
        __m128i both = _mm_and_si128(hits(0, first), hits(1, load(base + c + off1)));
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(both));
        while (mask != 0) {
            // The lowest set bit is the lowest candidate in the block; clearing it with mask - 1
            // moves to the next.
            std::size_t cand = c + static_cast<std::size_t>(__builtin_ctz(mask));
            std::size_t s = check(text, cand, from, to, end);
            if (s != npos)
                return s;
            mask &= mask - 1;
        }
        c += 16;
    }
    // The positions left over, fewer than a block or too near the end for a load, go through the
    // scalar scan from c.
    const std::size_t s = scanScalar(text, c, from, to, end);
    if (ascii != nullptr && s == npos) {
        // The loads covered text[from + off0, c + off0); look at the rest.
        *ascii = !highSeen && _mm_movemask_epi8(seen) == 0;
        auto plain = [&](std::size_t b, std::size_t e) {
            for (std::size_t k = b; k < e && k < text.size(); ++k) {
                if (static_cast<unsigned char>(text[k]) >= 0x80)
                    return false;
            }
            return true;
        };
        *ascii = *ascii && plain(0, std::min(from + off0, c + off0)) &&
                 plain(std::max(from + off0, c + off0), text.size());
    }
    return s;
}
#endif

#if defined(CORVINA_AVX2)
namespace {
bool hasAvx2() {
    // The CPU is asked once; later calls read the cached answer.
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// Where the 32 bytes in `block` hold any of the wanted bytes.
template <int Variants>
__attribute__((target("avx2"), always_inline)) inline __m256i anyOf(const __m256i (&want)[Variants],
                                                                    __m256i block) {
    __m256i eq = _mm256_cmpeq_epi8(block, want[0]);
    for (int v = 1; v < Variants; ++v)
        eq = _mm256_or_si256(eq, _mm256_cmpeq_epi8(block, want[v]));
    return eq;
}
}  // namespace

// The 16-byte scan goes on where this one stops, with what it has seen.
template <int Variants>
__attribute__((target("avx2"))) std::size_t UnicodeFinder::scanWide(
    std::string_view text, std::size_t from, std::size_t to, std::size_t& end, bool* ascii) const {
    __m256i want[2][Variants];
    for (int a = 0; a < 2; ++a) {
        for (int v = 0; v < Variants; ++v) {
            const auto& bytes = anchor_[a].bytes;
            want[a][v] = _mm256_set1_epi8(
                static_cast<char>(bytes[std::min<std::size_t>(v, bytes.size() - 1)]));
        }
    }
    __m256i seen = _mm256_setzero_si256();  // every byte loaded at the first anchor, or-ed
    const char* base = text.data();
    const std::size_t off0 = anchor_[0].offset, off1 = anchor_[1].offset;
    const std::size_t reach = std::max(off0, off1) + 32;
    const std::size_t limit = std::min(text.size(), to + maxBefore_);
    std::size_t c = from;
    while (c + reach <= text.size() && c + 32 <= limit) {
        const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + c + off0));
        const __m256i second =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + c + off1));
        seen = _mm256_or_si256(seen, first);
        __m256i both = _mm256_and_si256(anyOf(want[0], first), anyOf(want[1], second));
        auto mask = static_cast<unsigned>(_mm256_movemask_epi8(both));
        while (mask != 0) {
            std::size_t cand = c + static_cast<std::size_t>(__builtin_ctz(mask));
            std::size_t s = check(text, cand, from, to, end);
            if (s != npos)
                return s;
            mask &= mask - 1;
        }
        c += 32;
    }
    // c and whether any high byte was loaded go along, so the 16-byte scan neither rescans nor
    // loses what was seen.
    return scanVector<Variants>(text, from, to, end, ascii, c, _mm256_movemask_epi8(seen) != 0);
}
#endif

std::size_t UnicodeFinder::findNoting(std::string_view text, std::size_t& end, bool& ascii) const {
    // ascii stays false whenever the vector scans are not used or a match is found.
    ascii = false;
#if defined(__SSE2__)
    if (!classes_.empty() && !text.empty()) {
#if defined(CORVINA_AVX2)
        // The narrowest template that holds every anchor's bytes is taken, as fewer compares per
        // block are cheaper.
        if (hasAvx2() && mostVariants_ <= 2)
            return scanWide<2>(text, 0, text.size(), end, &ascii);
        if (hasAvx2() && mostVariants_ <= 4)
            return scanWide<4>(text, 0, text.size(), end, &ascii);
#endif
        if (mostVariants_ <= 2)
            return scanVector<2>(text, 0, text.size(), end, &ascii);
        if (mostVariants_ <= 4)
            return scanVector<4>(text, 0, text.size(), end, &ascii);
    }
#endif
    // Reached with no classes, an empty text, more than four bytes at an anchor or no SSE2; the
    // text is then not examined for ASCII.
    return find(text, 0, text.size(), end);
}

std::size_t UnicodeFinder::find(std::string_view text, std::size_t from, std::size_t to,
                                std::size_t& end) const {
    if (classes_.empty())
        return npos;
    to = std::min(to, text.size());
    if (from >= to)
        return npos;
#if defined(CORVINA_AVX2)
    if (hasAvx2() && mostVariants_ <= 2)
        return scanWide<2>(text, from, to, end);
    if (hasAvx2() && mostVariants_ <= 4)
        return scanWide<4>(text, from, to, end);
#endif
#if defined(__SSE2__)
    if (mostVariants_ <= 2)
        return scanVector<2>(text, from, to, end);
    if (mostVariants_ <= 4)
        return scanVector<4>(text, from, to, end);
#endif
    // The scalar scan starts at from, with no vector scan before it.
    return scanScalar(text, from, from, to, end);
}

}  // namespace corvina

#include "search/folded_finder.h"

#include <algorithm>
#include <array>

#include "text/unicode_text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define CORVINA_AVX2 1
#endif

namespace corvina {

namespace {

// Rough frequency of a byte in everyday text files: higher is more common.
// Anchoring the scan on rare bytes keeps false candidates few.
int commonness(std::uint8_t b) {
    if (b == ' ')
        return 250;
    if (std::string_view("etaoinshr").find(static_cast<char>(b)) != std::string_view::npos) {
        return 200;
    }
    if (b >= 'a' && b <= 'z')
        return 150;
    if (b >= 'A' && b <= 'Z')
        return 90;
    if (b >= '0' && b <= '9')
        return 100;
    if (b == '\n' || b == '\r' || b == '\t')
        return 80;
    if (b == '.' || b == ',' || b == '"' || b == '=' || b == '-')
        return 70;
    if (b < 0x80 && b >= 0x20)
        return 50;
    return 20;
}

}  // namespace

FoldedFinder::FoldedFinder(std::string_view needle, const FoldTable& fold) : fold_(&fold) {
    lowered_.reserve(needle.size());
    for (unsigned char c : needle)
        lowered_ += static_cast<char>(fold[c]);
    if (lowered_.empty())
        return;

    std::vector<int> weight(lowered_.size(), 0);
    for (std::size_t i = 0; i < lowered_.size(); ++i) {
        for (int b = 0; b < 256; ++b) {
            if (fold[b] == static_cast<std::uint8_t>(lowered_[i]))
                weight[i] += commonness(b);
        }
    }
    // The rarest byte first, then the rarest at another offset; on ties the
    // first and the last, which are the least related to each other.
    auto rarest = [&](std::size_t skip, bool fromEnd) {
        std::size_t best = npos;
        for (std::size_t k = 0; k < lowered_.size(); ++k) {
            std::size_t i = fromEnd ? lowered_.size() - 1 - k : k;
            if (i == skip)
                continue;
            if (best == npos || weight[i] < weight[best])
                best = i;
        }
        return best;
    };
    anchor_[0] = rarest(npos, false);
    anchor_[1] = lowered_.size() > 1 ? rarest(anchor_[0], true) : anchor_[0];
    // Where both are common bytes (letters: "start"), they meet often in
    // prose, and the wide folded scan compares a third: of the rarest left,
    // the one furthest from the other two, which are likely to go together
    // in words ("st") more than bytes apart are.
    threeAnchors_ = lowered_.size() >= 3 && std::min(weight[anchor_[0]], weight[anchor_[1]]) >= 240;
    anchor_[2] = anchor_[1];
    for (std::size_t i = 0; i < lowered_.size(); ++i) {
        if (i == anchor_[0] || i == anchor_[1])
            continue;
        const auto apart = [&](std::size_t k) {
            return std::min(k > anchor_[0] ? k - anchor_[0] : anchor_[0] - k,
                            k > anchor_[1] ? k - anchor_[1] : anchor_[1] - k);
        };
        if (anchor_[2] == anchor_[1] || weight[i] < weight[anchor_[2]] ||
            (weight[i] == weight[anchor_[2]] && apart(i) > apart(anchor_[2])))
            anchor_[2] = i;
    }
    for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < 256; ++b) {
            if (fold[b] == static_cast<std::uint8_t>(lowered_[anchor_[a]])) {
                variants_[a].push_back(static_cast<std::uint8_t>(b));
            }
        }
    }
    folds_ = true;
    for (int a = 0; a < 3; ++a) {
        const std::vector<std::uint8_t>& v = variants_[a];
        if (v.size() == 2 && (v[0] ^ v[1]) == 0x20)
            foldBit_[a] = 0x20;
        else if (v.size() != 1)
            folds_ = false;
        folded_[a] = static_cast<std::uint8_t>(v[0] | foldBit_[a]);
    }
}

bool FoldedFinder::matchesAt(const char* p) const {
    const FoldTable& fold = *fold_;
    for (std::size_t k = 0; k < lowered_.size(); ++k) {
        if (fold[static_cast<unsigned char>(p[k])] != static_cast<std::uint8_t>(lowered_[k])) {
            return false;
        }
    }
    return true;
}

std::size_t FoldedFinder::findScalar(std::string_view text, std::size_t from,
                                     std::size_t to) const {
    const FoldTable& fold = *fold_;
    const auto first = static_cast<std::uint8_t>(lowered_[0]);
    for (std::size_t s = from; s < to; ++s) {
        if (fold[static_cast<unsigned char>(text[s])] == first && matchesAt(text.data() + s)) {
            return s;
        }
    }
    return npos;
}

#if defined(__SSE2__)
template <int Variants>
std::size_t FoldedFinder::findVector(std::string_view text, std::size_t from,
                                     std::size_t to) const {
    __m128i want[2][Variants];
    for (int a = 0; a < 2; ++a) {
        for (int v = 0; v < Variants; ++v) {
            // Fewer variants than slots: repeat the first one.
            std::uint8_t b = variants_[a][std::min<std::size_t>(v, variants_[a].size() - 1)];
            want[a][v] = _mm_set1_epi8(static_cast<char>(b));
        }
    }
    auto hits = [&](int a, const char* at) {
        __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        __m128i eq = _mm_cmpeq_epi8(block, want[a][0]);
        for (int v = 1; v < Variants; ++v)
            eq = _mm_or_si128(eq, _mm_cmpeq_epi8(block, want[a][v]));
        return eq;
    };
    const char* base = text.data();
    const std::size_t reach = std::max(anchor_[0], anchor_[1]) + 16;
    std::size_t s = from;
    while (s + reach <= text.size() && s + 16 <= to) {
        __m128i both =
            _mm_and_si128(hits(0, base + s + anchor_[0]), hits(1, base + s + anchor_[1]));
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(both));
        while (mask != 0) {
            std::size_t cand = s + static_cast<std::size_t>(__builtin_ctz(mask));
            if (matchesAt(base + cand))
                return cand;
            mask &= mask - 1;
        }
        s += 16;
    }
    return findScalar(text, s, to);
}
#endif

#if defined(CORVINA_AVX2)
namespace {
bool hasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// Where the 32 bytes at `at` hold any of the wanted bytes.
template <int Variants>
__attribute__((target("avx2"), always_inline)) inline __m256i anyOf(const __m256i (&want)[Variants],
                                                                    const char* at) {
    __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    __m256i eq = _mm256_cmpeq_epi8(block, want[0]);
    for (int v = 1; v < Variants; ++v)
        eq = _mm256_or_si256(eq, _mm256_cmpeq_epi8(block, want[v]));
    return eq;
}

// Where the 32 bytes at `at`, with `bit` set, are `want`; `seen` gathers
// the bytes (their high bits tell whether all were ASCII).
__attribute__((target("avx2"), always_inline)) inline __m256i foldedHits(const char* at,
                                                                         __m256i bit, __m256i want,
                                                                         __m256i& seen) {
    const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    seen = _mm256_or_si256(seen, block);
    return _mm256_cmpeq_epi8(_mm256_or_si256(block, bit), want);
}

// Where all the anchors agree, for the 32 starts from `s` on.
template <int Anchors>
__attribute__((target("avx2"), always_inline)) inline __m256i allHit(const char* const at[3],
                                                                     std::size_t s,
                                                                     const __m256i bit[3],
                                                                     const __m256i want[3],
                                                                     __m256i& seen) {
    const __m256i two = _mm256_and_si256(foldedHits(at[0] + s, bit[0], want[0], seen),
                                         foldedHits(at[1] + s, bit[1], want[1], seen));
    if constexpr (Anchors == 2)
        return two;
    else
        return _mm256_and_si256(two, foldedHits(at[2] + s, bit[2], want[2], seen));
}
}  // namespace

// The same scan 32 bytes at a time, where the processor has the wider
// registers; what is left at the end goes to the 16-byte scan.
template <int Variants>
__attribute__((target("avx2"))) std::size_t FoldedFinder::findWide(std::string_view text,
                                                                   std::size_t from,
                                                                   std::size_t to) const {
    __m256i want[2][Variants];
    for (int a = 0; a < 2; ++a) {
        for (int v = 0; v < Variants; ++v) {
            std::uint8_t b = variants_[a][std::min<std::size_t>(v, variants_[a].size() - 1)];
            want[a][v] = _mm256_set1_epi8(static_cast<char>(b));
        }
    }
    const char* base = text.data();
    const std::size_t reach = std::max(anchor_[0], anchor_[1]) + 32;
    std::size_t s = from;
    while (s + reach <= text.size() && s + 32 <= to) {
        __m256i both = _mm256_and_si256(anyOf(want[0], base + s + anchor_[0]),
                                        anyOf(want[1], base + s + anchor_[1]));
        auto mask = static_cast<unsigned>(_mm256_movemask_epi8(both));
        while (mask != 0) {
            std::size_t cand = s + static_cast<std::size_t>(__builtin_ctz(mask));
            if (matchesAt(base + cand))
                return cand;
            mask &= mask - 1;
        }
        s += 32;
    }
    return findVector<Variants>(text, s, to);
}

// The same for anchors that fold (folds_): one comparison an anchor, 64
// bytes at a time, a branch only where all anchors agree somewhere in
// them. Twice the speed of the scan above on prose. With `ascii`, a scan
// of all the text that finds nothing says whether it was all ASCII.
template <int Anchors>
__attribute__((target("avx2"))) std::size_t FoldedFinder::findFolded(std::string_view text,
                                                                     std::size_t from,
                                                                     std::size_t to,
                                                                     bool* ascii) const {
    __m256i bit[3], want[3];
    const char* anchorAt[3];
    const char* base = text.data();
    for (int a = 0; a < 3; ++a) {
        bit[a] = _mm256_set1_epi8(static_cast<char>(foldBit_[a]));
        want[a] = _mm256_set1_epi8(static_cast<char>(folded_[a]));
        anchorAt[a] = base + anchor_[a];
    }
    const std::size_t reach = std::max({anchor_[0], anchor_[1], anchor_[2]}) + 64;
    std::size_t s = from;
    // The first anchor's loads cover the text from anchor_[0] on, 64 bytes
    // a step; the others' are gathered too and cost nothing more.
    __m256i seen = _mm256_setzero_si256();
    while (s + reach <= text.size() && s + 64 <= to) {
        const __m256i low = allHit<Anchors>(anchorAt, s, bit, want, seen);
        const __m256i high = allHit<Anchors>(anchorAt, s + 32, bit, want, seen);
        const __m256i any = _mm256_or_si256(low, high);
        if (!_mm256_testz_si256(any, any)) {
            std::uint64_t mask =
                static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
                (std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(high))} << 32);
            while (mask != 0) {
                const std::size_t cand = s + static_cast<std::size_t>(__builtin_ctzll(mask));
                if (matchesAt(base + cand))
                    return cand;
                mask &= mask - 1;
            }
        }
        s += 64;
    }
    const std::size_t at = findWide<2>(text, s, to);
    if (ascii != nullptr && at == npos) {
        const std::size_t covered = from == s ? 0 : s + anchor_[0];
        *ascii = _mm256_movemask_epi8(seen) == 0 &&
                 isAscii(text.substr(0, std::min(from + anchor_[0], covered))) &&
                 isAscii(text.substr(covered));
    }
    return at;
}

std::size_t FoldedFinder::findFolded(std::string_view text, std::size_t from, std::size_t to,
                                     bool* ascii) const {
    return threeAnchors_ ? findFolded<3>(text, from, to, ascii)
                         : findFolded<2>(text, from, to, ascii);
}
#endif

std::size_t FoldedFinder::findNoting(std::string_view text, bool& ascii) const {
    ascii = false;
#if defined(CORVINA_AVX2)
    if (hasAvx2() && folds_ && !lowered_.empty() && text.size() >= lowered_.size())
        return findFolded(text, 0, text.size() - lowered_.size() + 1, &ascii);
#endif
    return find(text);
}

std::size_t FoldedFinder::find(std::string_view text, std::size_t from, std::size_t to) const {
    if (lowered_.empty() || text.size() < lowered_.size())
        return npos;
    to = std::min(to, text.size() - lowered_.size() + 1);
    if (from >= to)
        return npos;
#if defined(__SSE2__)
    std::size_t most = std::max(variants_[0].size(), variants_[1].size());
#if defined(CORVINA_AVX2)
    if (hasAvx2() && folds_)
        return findFolded(text, from, to);
    if (hasAvx2() && most <= 2)
        return findWide<2>(text, from, to);
    if (hasAvx2() && most <= 4)
        return findWide<4>(text, from, to);
#endif
    if (most <= 2)
        return findVector<2>(text, from, to);
    if (most <= 4)
        return findVector<4>(text, from, to);
#endif
    return findScalar(text, from, to);
}

}  // namespace corvina

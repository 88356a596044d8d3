#include "formats/result_place.h"

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace corvina {

namespace {

#if defined(__x86_64__)
// 32 bytes a step where the processor has AVX2 (n at least 32): the places
// of a dense file's results count the line feeds of nearly all of it, a
// short stretch between two results at a time.
__attribute__((target("avx2,popcnt"))) std::size_t countLineFeedsWide(const char* p,
                                                                       std::size_t n) {
    std::size_t count = 0;
    std::size_t i = 0;
    const __m256i feed = _mm256_set1_epi8('\n');
    // A mask and its bits counted for each block: the stretches between
    // results are short, so nothing is summed up at the end.
    for (; i + 32 <= n; i += 32) {
        const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        count += static_cast<std::size_t>(
            _mm_popcnt_u32(static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(block, feed)))));
    }
    if (i < n) {
        // The last 32 bytes, less those counted already.
        const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + n - 32));
        const auto hits = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(block, feed)));
        count += static_cast<std::size_t>(_mm_popcnt_u32(hits >> (32 - (n - i))));
    }
    return count;
}

const bool kHaveAvx2 = __builtin_cpu_supports("avx2");
#endif

}  // namespace

std::size_t countLineFeeds(std::string_view bytes) {
    const char* p = bytes.data();
    const std::size_t n = bytes.size();
    std::size_t count = 0;
    std::size_t i = 0;
#if defined(__x86_64__)
    if (kHaveAvx2 && n >= 32)
        return countLineFeedsWide(p, n);
#endif
#if defined(__SSE2__)
    // Each byte lane counts up to 255 matches before the lanes are summed
    // (no popcount: without the instruction that is a call per block).
    const __m128i feed = _mm_set1_epi8('\n');
    while (i + 16 <= n) {
        __m128i lanes = _mm_setzero_si128();
        for (int k = 0; k < 255 && i + 16 <= n; ++k, i += 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(block, feed));
        }
        const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
                 static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
    }
#endif
    for (; i < n; ++i)
        count += p[i] == '\n';
    return count;
}

namespace {

// Bytes on disk for the internal form in `bytes`, which begins and ends
// between units: each unit is counted at its first byte.
std::uint64_t sourceSize(std::string_view bytes, PlaceCounter::Form form) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    const bool utf16 = form == PlaceCounter::Form::Utf16Internal;
    std::uint64_t size = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char b = p[i];
        if ((b & 0xC0) == 0x80)
            continue;  // inside a unit
        if (b == 0xF4 && i + 1 < n && p[i + 1] >= 0x90)
            size += 1;  // a byte that was no character: F4 90 xx xx
        else if (utf16)
            size += b < 0xF0 ? 2 : 4;  // one UTF-16 unit (a lone surrogate too), or a pair
        else
            size += b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    }
    return size;
}

}  // namespace

ResultPlace PlaceCounter::after(ResultPlace from, std::string_view bytes) const {
    from.line += countLineFeeds(bytes);
    from.offset += form_ == Form::Bytes ? bytes.size() : sourceSize(bytes, form_);
    return from;
}

void PlaceCounter::advance(std::string_view bytes) {
    place_ = after(place_, bytes);
    position_ += bytes.size();
}

}  // namespace corvina

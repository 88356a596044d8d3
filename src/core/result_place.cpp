#include "result_place.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace corvina {

std::size_t countLineFeeds(std::string_view bytes) {
    const char* p = bytes.data();
    const std::size_t n = bytes.size();
    std::size_t count = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i feed = _mm_set1_epi8('\n');
    while (i + 16 * 255 <= n) {
        // Each lane counts up to 255 matches before it is summed up.
        __m128i lanes = _mm_setzero_si128();
        for (int k = 0; k < 255; ++k, i += 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(block, feed));
        }
        const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
                 static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
    }
    for (; i + 16 <= n; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        count += static_cast<std::size_t>(__builtin_popcount(
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, feed)))));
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

#include "text/unicode_text.h"

#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/code_page.h"

namespace corvina {

namespace {

constexpr char32_t kByteUnit = 0x110000;  // + the byte: a byte that is no character

// Length of the well-formed UTF-8 sequence at p[0..n): 1 to 4; 0 when the
// bytes there cannot begin one; -1 when they begin one that `n` cuts short.
int sequenceAt(const unsigned char* p, std::size_t n) {
    const unsigned char lead = p[0];
    if (lead < 0x80)
        return 1;
    int size = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        size = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        size = 3;
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        size = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    for (int k = 1; k < size; ++k) {
        if (static_cast<std::size_t>(k) >= n)
            return -1;
        const unsigned char b = p[k];
        if (k == 1 ? (b < low || b > high) : (b & 0xC0) != 0x80)
            return 0;
    }
    return size;
}

#if defined(__x86_64__)
// The same 128 bytes at a time, on processors that have AVX2: most text
// is ASCII, and this loop is what checking a whole file costs.
__attribute__((target("avx2"))) std::size_t skipAsciiWide(const unsigned char* p, std::size_t i,
                                                          std::size_t n) {
    while (i + 128 <= n) {
        const auto* v = reinterpret_cast<const __m256i*>(p + i);
        __m256i any =
            _mm256_or_si256(_mm256_or_si256(_mm256_loadu_si256(v), _mm256_loadu_si256(v + 1)),
                            _mm256_or_si256(_mm256_loadu_si256(v + 2), _mm256_loadu_si256(v + 3)));
        if (_mm256_movemask_epi8(any) != 0)
            break;
        i += 128;
    }
    return i;
}

const bool kHaveAvx2 = __builtin_cpu_supports("avx2");
#endif

// Where the first byte at or after i that is not ASCII lies (n when none).
std::size_t skipAscii(const unsigned char* p, std::size_t i, std::size_t n) {
#if defined(__x86_64__)
    if (kHaveAvx2 && i + 128 <= n)
        i = skipAsciiWide(p, i, n);
#endif
#if defined(__SSE2__)
    while (i + 64 <= n) {
        const auto* v = reinterpret_cast<const __m128i*>(p + i);
        __m128i any = _mm_or_si128(_mm_or_si128(_mm_loadu_si128(v), _mm_loadu_si128(v + 1)),
                                   _mm_or_si128(_mm_loadu_si128(v + 2), _mm_loadu_si128(v + 3)));
        if (_mm_movemask_epi8(any) != 0)
            break;
        i += 64;
    }
    while (i + 16 <= n) {
        auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i))));
        if (mask != 0)
            return i + static_cast<std::size_t>(__builtin_ctz(mask));
        i += 16;
    }
#endif
    while (i < n && p[i] < 0x80)
        ++i;
    return i;
}

// Checks p[0..n); `open` gets where a sequence cut short by the end begins
// (n when none). False at the first malformed byte.
bool checkUtf8Scalar(const unsigned char* p, std::size_t n, std::size_t& open, bool* ascii) {
    open = n;
    std::size_t i = 0;
    for (;;) {
        i = skipAscii(p, i, n);
        if (ascii != nullptr && i < n)
            *ascii = false;
        // Runs of letters outside ASCII: stay in the scalar loop while they last.
        while (i < n && p[i] >= 0x80) {
            int size = sequenceAt(p + i, n - i);
            if (size == 0)
                return false;
            if (size < 0) {
                open = i;
                return true;
            }
            i += static_cast<std::size_t>(size);
        }
        if (i >= n)
            return true;
    }
}

#if defined(__x86_64__)
// Every byte of UTF-8 checked 32 at a time with table lookups, after Keiser
// and Lemire, "Validating UTF-8 in less than one instruction per byte": the
// high and low half of each byte and the high half of the next one index
// three small tables of the errors the pair can show; their and is the set
// of errors found. What the pairs cannot see (the third and fourth byte of
// a sequence) is checked from where the lead bytes two and three back are.
namespace wide {

constexpr std::uint8_t kTooShort = 1 << 0;   // lead or ASCII, then lead or ASCII... too early
constexpr std::uint8_t kTooLong = 1 << 1;    // ASCII, then continuation
constexpr std::uint8_t kOverlong3 = 1 << 2;  // E0 80..9F
constexpr std::uint8_t kTooLarge = 1 << 3;   // F4 90.. and above
constexpr std::uint8_t kSurrogate = 1 << 4;  // ED A0..BF
constexpr std::uint8_t kOverlong2 = 1 << 5;  // C0, C1
constexpr std::uint8_t kTooLarge1000 = 1 << 6;
constexpr std::uint8_t kOverlong4 = 1 << 6;  // F0 80..8F
constexpr std::uint8_t kTwoConts = 1 << 7;   // continuation, then continuation
constexpr std::uint8_t kCarry = kTooShort | kTooLong | kTwoConts;

__attribute__((target("avx2"))) inline __m256i table(
    std::uint8_t v0, std::uint8_t v1, std::uint8_t v2, std::uint8_t v3, std::uint8_t v4,
    std::uint8_t v5, std::uint8_t v6, std::uint8_t v7, std::uint8_t v8, std::uint8_t v9,
    std::uint8_t v10, std::uint8_t v11, std::uint8_t v12, std::uint8_t v13, std::uint8_t v14,
    std::uint8_t v15) {
    return _mm256_setr_epi8(static_cast<char>(v0), static_cast<char>(v1), static_cast<char>(v2),
                            static_cast<char>(v3), static_cast<char>(v4), static_cast<char>(v5),
                            static_cast<char>(v6), static_cast<char>(v7), static_cast<char>(v8),
                            static_cast<char>(v9), static_cast<char>(v10), static_cast<char>(v11),
                            static_cast<char>(v12), static_cast<char>(v13), static_cast<char>(v14),
                            static_cast<char>(v15), static_cast<char>(v0), static_cast<char>(v1),
                            static_cast<char>(v2), static_cast<char>(v3), static_cast<char>(v4),
                            static_cast<char>(v5), static_cast<char>(v6), static_cast<char>(v7),
                            static_cast<char>(v8), static_cast<char>(v9), static_cast<char>(v10),
                            static_cast<char>(v11), static_cast<char>(v12), static_cast<char>(v13),
                            static_cast<char>(v14), static_cast<char>(v15));
}

// The 32 bytes that end `n` bytes before the end of `input`, reaching into `prev`.
template <int N>
__attribute__((target("avx2"))) inline __m256i before(__m256i input, __m256i prev) {
    return _mm256_alignr_epi8(input, _mm256_permute2x128_si256(prev, input, 0x21), 16 - N);
}

__attribute__((target("avx2"))) inline __m256i high(__m256i v) {
    return _mm256_and_si256(_mm256_srli_epi16(v, 4), _mm256_set1_epi8(0x0F));
}

struct State {
    __m256i error;
    __m256i prev;
    __m256i prevOpen;  // the last block ends inside a sequence
    __m256i seen;      // every byte or-ed: high bit = not ASCII
};

__attribute__((target("avx2"))) inline void check(State& st, __m256i input) {
    st.seen = _mm256_or_si256(st.seen, input);
    if (_mm256_movemask_epi8(input) == 0) {
        st.error = _mm256_or_si256(st.error, st.prevOpen);
        st.prev = input;
        st.prevOpen = _mm256_setzero_si256();
        return;
    }
    const __m256i prev1 = before<1>(input, st.prev);
    const __m256i byte1High = _mm256_shuffle_epi8(
        table(kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong,
              kTwoConts, kTwoConts, kTwoConts, kTwoConts, kTooShort | kOverlong2, kTooShort,
              kTooShort | kOverlong3 | kSurrogate,
              kTooShort | kTooLarge | kTooLarge1000 | kOverlong4),
        high(prev1));
    const __m256i byte1Low = _mm256_shuffle_epi8(
        table(kCarry | kOverlong3 | kOverlong2 | kOverlong4, kCarry | kOverlong2, kCarry, kCarry,
              kCarry | kTooLarge, kCarry | kTooLarge | kTooLarge1000,
              kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000,
              kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000,
              kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000,
              kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000 | kSurrogate,
              kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000),
        _mm256_and_si256(prev1, _mm256_set1_epi8(0x0F)));
    const __m256i byte2High = _mm256_shuffle_epi8(
        table(kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort,
              kTooShort,
              kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge1000 | kOverlong4,
              kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge,
              kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,
              kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge, kTooShort, kTooShort,
              kTooShort, kTooShort),
        high(input));
    const __m256i special = _mm256_and_si256(_mm256_and_si256(byte1High, byte1Low), byte2High);
    // A third or fourth byte must be a continuation, and only there may two
    // continuations follow each other.
    const __m256i prev2 = before<2>(input, st.prev);
    const __m256i prev3 = before<3>(input, st.prev);
    const __m256i third = _mm256_subs_epu8(prev2, _mm256_set1_epi8(static_cast<char>(0xE0 - 0x80)));
    const __m256i fourth =
        _mm256_subs_epu8(prev3, _mm256_set1_epi8(static_cast<char>(0xF0 - 0x80)));
    const __m256i must =
        _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(static_cast<char>(0x80)));
    st.error = _mm256_or_si256(st.error, _mm256_xor_si256(must, special));
    // Lead bytes too close to the end for their sequence to fit.
    const __m256i last =
        _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                         -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, static_cast<char>(0xF0 - 1),
                         static_cast<char>(0xE0 - 1), static_cast<char>(0xC0 - 1));
    st.prevOpen = _mm256_subs_epu8(input, last);
    st.prev = input;
}

// Checks p[0..n) whole: every sequence must end inside it.
__attribute__((target("avx2"))) bool valid(const unsigned char* p, std::size_t n, bool& ascii) {
    State st;
    st.error = st.prev = st.prevOpen = st.seen = _mm256_setzero_si256();
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        check(st, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i)));
        if ((i & 4095) == 0 && !_mm256_testz_si256(st.error, st.error))
            return false;
    }
    // The rest, padded with NUL bytes (ASCII, so a sequence left open fails).
    unsigned char rest[32] = {};
    std::memcpy(rest, p + i, n - i);
    check(st, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rest)));
    st.error = _mm256_or_si256(st.error, st.prevOpen);
    ascii = _mm256_movemask_epi8(st.seen) == 0;
    return _mm256_testz_si256(st.error, st.error) != 0;
}

}  // namespace wide
#endif

// Checks p[0..n); `open` gets where a sequence cut short by the end begins
// (n when none). False at the first malformed byte.
bool checkUtf8(const unsigned char* p, std::size_t n, std::size_t& open, bool* ascii = nullptr) {
#if defined(__x86_64__)
    if (kHaveAvx2 && n >= 64) {
        // The table check wants whole sequences: leave a last one that may
        // go on in the next block to the scalar check.
        const std::size_t whole = completePrefix(
            std::string_view(reinterpret_cast<const char*>(p), n), UnicodeForm::Utf8);
        bool plain = true;
        if (!wide::valid(p, whole, plain))
            return false;
        if (ascii != nullptr && !plain)
            *ascii = false;
        std::size_t tailOpen = 0;
        if (!checkUtf8Scalar(p + whole, n - whole, tailOpen, ascii))
            return false;
        open = whole + tailOpen;
        return true;
    }
#endif
    return checkUtf8Scalar(p, n, open, ascii);
}

std::string utf8ToInternal(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::string out;
    out.reserve(n + n / 8);
    std::size_t i = 0;
    while (i < n) {
        std::size_t ascii = skipAscii(p, i, n);
        out.append(bytes.data() + i, ascii - i);
        i = ascii;
        if (i >= n)
            break;
        int size = sequenceAt(p + i, n - i);
        if (size > 0) {
            out.append(bytes.data() + i, static_cast<std::size_t>(size));
            i += static_cast<std::size_t>(size);
        } else {
            appendUtf8(kByteUnit + p[i], out);
            ++i;
        }
    }
    return out;
}

#if defined(__x86_64__)
// UTF-16 units below U+0800 (ASCII, Latin, Greek, Cyrillic, Hebrew, Arabic)
// eight at a time: each becomes its one or two UTF-8 bytes in a 16-bit lane,
// and a shuffle picked by which units take two bytes packs them together.
struct PackTable {
    alignas(16) std::uint8_t shuffle[256][16];
    std::uint8_t size[256];
    PackTable() {
        for (int m = 0; m < 256; ++m) {
            int n = 0;
            for (int k = 0; k < 8; ++k) {
                shuffle[m][n++] = static_cast<std::uint8_t>(2 * k);
                if (m & (1 << k))
                    shuffle[m][n++] = static_cast<std::uint8_t>(2 * k + 1);
            }
            size[m] = static_cast<std::uint8_t>(n);
            for (; n < 16; ++n)
                shuffle[m][n] = 0x80;
        }
    }
};
const PackTable kPack;
const bool kHaveSsse3 = __builtin_cpu_supports("ssse3");

// Units consumed from p (at most `units`); `out` moves past what was written.
// Stops at the first group of eight that holds a unit of U+0800 or above.
__attribute__((target("ssse3"))) std::size_t packSmallUnits(const unsigned char* p,
                                                            std::size_t units, bool bigEndian,
                                                            char*& out) {
    std::size_t k = 0;
    const __m128i zero = _mm_setzero_si128();
    for (; k + 8 <= units; k += 8) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2 * k));
        if (bigEndian)
            v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
        const __m128i large = _mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xF800)));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(large, zero)) != 0xFFFF)
            break;
        const __m128i ascii =
            _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xFF80))), zero);
        const __m128i lead = _mm_or_si128(_mm_srli_epi16(v, 6), _mm_set1_epi16(0xC0));
        const __m128i trail = _mm_slli_epi16(
            _mm_or_si128(_mm_and_si128(v, _mm_set1_epi16(0x3F)), _mm_set1_epi16(0x80)), 8);
        const __m128i two = _mm_or_si128(lead, trail);
        const __m128i lanes = _mm_or_si128(_mm_and_si128(ascii, v), _mm_andnot_si128(ascii, two));
        // One bit per unit: set where it takes two bytes.
        const auto wide = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_packs_epi16(_mm_xor_si128(ascii, _mm_set1_epi16(-1)), zero)));
        const __m128i shuffle =
            _mm_load_si128(reinterpret_cast<const __m128i*>(kPack.shuffle[wide & 0xFF]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(lanes, shuffle));
        out += kPack.size[wide & 0xFF];
    }
    return k;
}

// The same, sixteen units a step: each half of the register packs its eight
// with the table as above.
__attribute__((target("avx2"))) std::size_t packSmallUnitsWide(const unsigned char* p,
                                                               std::size_t units, bool bigEndian,
                                                               char*& out) {
    std::size_t k = 0;
    const __m256i zero = _mm256_setzero_si256();
    for (; k + 16 <= units; k += 16) {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 2 * k));
        if (bigEndian)
            v = _mm256_or_si256(_mm256_slli_epi16(v, 8), _mm256_srli_epi16(v, 8));
        const __m256i large = _mm256_and_si256(v, _mm256_set1_epi16(static_cast<short>(0xF800)));
        if (static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi16(large, zero))) !=
            0xFFFFFFFFu) {
            break;
        }
        const __m256i ascii = _mm256_cmpeq_epi16(
            _mm256_and_si256(v, _mm256_set1_epi16(static_cast<short>(0xFF80))), zero);
        const __m256i lead = _mm256_or_si256(_mm256_srli_epi16(v, 6), _mm256_set1_epi16(0xC0));
        const __m256i trail = _mm256_slli_epi16(
            _mm256_or_si256(_mm256_and_si256(v, _mm256_set1_epi16(0x3F)), _mm256_set1_epi16(0x80)),
            8);
        const __m256i two = _mm256_or_si256(lead, trail);
        const __m256i lanes =
            _mm256_or_si256(_mm256_and_si256(ascii, v), _mm256_andnot_si256(ascii, two));
        const auto wide = static_cast<unsigned>(_mm256_movemask_epi8(
            _mm256_packs_epi16(_mm256_xor_si256(ascii, _mm256_set1_epi16(-1)), zero)));
        const unsigned low = wide & 0xFF, high = (wide >> 16) & 0xFF;
        const __m256i shuffle =
            _mm256_set_m128i(_mm_load_si128(reinterpret_cast<const __m128i*>(kPack.shuffle[high])),
                             _mm_load_si128(reinterpret_cast<const __m128i*>(kPack.shuffle[low])));
        const __m256i packed = _mm256_shuffle_epi8(lanes, shuffle);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(packed));
        out += kPack.size[low];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_extracti128_si256(packed, 1));
        out += kPack.size[high];
    }
    return k;
}
#endif

// Writes the internal form of UTF-16 `bytes` at `out`, which has room for
// internalRoom(bytes.size()) bytes; returns where it ends.
char* utf16ToInternalAt(std::string_view bytes, bool bigEndian, char* out) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t units = bytes.size() / 2;
    auto unit = [&](std::size_t k) -> char32_t {
        return bigEndian ? (char32_t{p[2 * k]} << 8) | p[2 * k + 1]
                         : (char32_t{p[2 * k + 1]} << 8) | p[2 * k];
    };
    std::size_t k = 0;
    while (k < units) {
#if defined(__x86_64__)
        if (kHaveAvx2 && k + 16 <= units) {
            k += packSmallUnitsWide(p + 2 * k, units - k, bigEndian, out);
            if (k >= units)
                break;
        }
        if (kHaveSsse3 && k + 8 <= units) {
            k += packSmallUnits(p + 2 * k, units - k, bigEndian, out);
            if (k >= units)
                break;
        }
#endif
#if defined(__SSE2__)
        // Eight ASCII units at a time.
        const __m128i highBits = _mm_set1_epi16(static_cast<short>(bigEndian ? 0x80FF : 0xFF80));
        while (k + 8 <= units) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2 * k));
            if (_mm_movemask_epi8(
                    _mm_cmpeq_epi8(_mm_and_si128(v, highBits), _mm_setzero_si128())) != 0xFFFF) {
                break;
            }
            if (bigEndian)
                v = _mm_srli_epi16(v, 8);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(v, v));
            out += 8;
            k += 8;
        }
        if (k >= units)
            break;
#endif
        // Letters of Greek, Cyrillic and the like: one unit, two bytes.
        char32_t c = unit(k++);
        while (c >= 0x80 && c < 0x800) {
            out[0] = static_cast<char>(0xC0 | (c >> 6));
            out[1] = static_cast<char>(0x80 | (c & 0x3F));
            out += 2;
            if (k >= units) {
                c = 0x110000;  // nothing left
                break;
            }
            c = unit(k++);
        }
        if (c == 0x110000)
            break;
        if (c >= 0xD800 && c <= 0xDBFF && k < units) {
            char32_t low = unit(k);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++k;
            }
        }
        out = writeUtf8(c, out);  // a lone surrogate keeps its three-byte form
    }
    if (bytes.size() % 2 != 0)
        out = writeUtf8(kByteUnit + p[bytes.size() - 1], out);
    return out;
}

void appendUtf16AsInternal(std::string_view bytes, bool bigEndian, std::string& text) {
    const std::size_t start = text.size();
    text.resize(start + utf16InternalRoom(bytes.size()));
    char* end = utf16ToInternalAt(bytes, bigEndian, text.data() + start);
    text.resize(static_cast<std::size_t>(end - text.data()));
}

std::string utf16ToInternal(std::string_view bytes, bool bigEndian) {
    std::string out;
    appendUtf16AsInternal(bytes, bigEndian, out);
    return out;
}

// One unit of the internal form at p (which holds at least one whole unit).
struct Unit {
    char32_t code;
    std::size_t size;
};
Unit unitAt(const unsigned char* p, std::size_t n) {
    const unsigned char lead = p[0];
    if (lead < 0x80 || n < 2)
        return {lead, 1};
    if (lead < 0xE0)
        return {(char32_t{lead} & 0x1F) << 6 | (p[1] & 0x3F), 2};
    if (lead < 0xF0 || n < 4) {
        if (n < 3)
            return {lead, 1};
        return {(char32_t{lead} & 0x0F) << 12 | char32_t{p[1] & 0x3Fu} << 6 | (p[2] & 0x3F), 3};
    }
    return {(char32_t{lead} & 0x07) << 18 | char32_t{p[1] & 0x3Fu} << 12 |
                char32_t{p[2] & 0x3Fu} << 6 | (p[3] & 0x3F),
            4};
}

void putUtf16(char32_t c, bool bigEndian, std::string& out) {
    auto put = [&](char32_t u) {
        char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    };
    if (c >= 0x10000) {
        put(0xD800 + ((c - 0x10000) >> 10));
        put(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
        put(c);
    }
}

}  // namespace

std::size_t completePrefix(std::string_view bytes, UnicodeForm form) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    if (form == UnicodeForm::Utf8) {
        for (std::size_t k = 1; k <= 3 && k <= n; ++k) {
            if ((p[n - k] & 0xC0) == 0x80)
                continue;
            return utf8SequenceSize(p[n - k]) > k ? n - k : n;
        }
        return n;
    }
    std::size_t whole = n - n % 2;
    if (whole >= 2) {
        const unsigned high = form == UnicodeForm::Utf16BE ? p[whole - 2] : p[whole - 1];
        if (high >= 0xD8 && high <= 0xDB)
            whole -= 2;  // a high surrogate whose partner may follow
    }
    return whole;
}

char* writeUtf8(char32_t c, char* out) {
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

void appendUtf8(char32_t c, std::string& out) {
    char bytes[4];
    out.append(bytes, static_cast<std::size_t>(writeUtf8(c, bytes) - bytes));
}

std::optional<char32_t> nextUtf8(std::string_view s, std::size_t& pos) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data()) + pos;
    const int size = sequenceAt(p, s.size() - pos);
    if (size <= 0)
        return std::nullopt;
    pos += static_cast<std::size_t>(size);
    return unitAt(p, static_cast<std::size_t>(size)).code;
}

Utf8Verdict checkUtf8Text(std::string_view bytes) {
    Utf8Verdict v;
    std::size_t open = 0;
    v.valid = checkUtf8(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), open,
                        &v.ascii) &&
              open == bytes.size();
    return v;
}

bool isAscii(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    return skipAscii(p, 0, bytes.size()) == bytes.size();
}

bool isValidUtf8(std::string_view bytes) {
    std::size_t open = 0;
    return checkUtf8(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), open) &&
           open == bytes.size();
}

void Utf8Check::feed(std::string_view block) {
    if (!valid_ || block.empty())
        return;
    const auto* p = reinterpret_cast<const unsigned char*>(block.data());
    std::size_t n = block.size();
    if (pendingSize_ > 0) {
        // Finish the sequence the previous block left open (completePrefix
        // held it back there), once the block brings the rest of it.
        const std::size_t used = std::min(utf8SequenceSize(pending_[0]) - pendingSize_, n);
        std::memcpy(pending_ + pendingSize_, p, used);
        pendingSize_ += used;
        p += used;
        n -= used;
        if (pendingSize_ < utf8SequenceSize(pending_[0]))
            return;  // still open: the block was tiny
        if (sequenceAt(pending_, pendingSize_) != static_cast<int>(pendingSize_)) {
            valid_ = false;
            return;
        }
        ascii_ = false;
        pendingSize_ = 0;
    }
    const std::size_t whole =
        completePrefix(std::string_view(reinterpret_cast<const char*>(p), n), UnicodeForm::Utf8);
    std::size_t open = 0;
    if (!checkUtf8(p, whole, open, &ascii_) || open != whole) {
        valid_ = false;
        return;
    }
    pendingSize_ = n - whole;
    std::memcpy(pending_, p + whole, pendingSize_);
    if (pendingSize_ > 0)
        ascii_ = false;  // a lead byte waits
}

std::string toInternal(std::string_view bytes, UnicodeForm form) {
    switch (form) {
        case UnicodeForm::Utf8:
            return utf8ToInternal(bytes);
        case UnicodeForm::Utf16LE:
            return utf16ToInternal(bytes, false);
        case UnicodeForm::Utf16BE:
            return utf16ToInternal(bytes, true);
    }
    return {};
}

std::size_t utf16IntoInternal(std::string_view bytes, bool bigEndian, char* out) {
    return static_cast<std::size_t>(utf16ToInternalAt(bytes, bigEndian, out) - out);
}

void appendInternal(std::string_view bytes, UnicodeForm form, std::string& text) {
    if (form == UnicodeForm::Utf8)
        text.append(utf8ToInternal(bytes));
    else
        appendUtf16AsInternal(bytes, form == UnicodeForm::Utf16BE, text);
}

void appendSourceBytes(std::string_view internal, UnicodeForm form, std::string& out) {
    const auto* p = reinterpret_cast<const unsigned char*>(internal.data());
    const std::size_t n = internal.size();
    std::size_t i = 0;
    while (i < n) {
        if (form == UnicodeForm::Utf8) {
            std::size_t ascii = skipAscii(p, i, n);
            out.append(internal.data() + i, ascii - i);
            i = ascii;
            if (i >= n)
                break;
        }
        Unit u = unitAt(p + i, n - i);
        if (u.code >= kByteUnit && u.code < kByteUnit + 0x100) {
            out += static_cast<char>(u.code - kByteUnit);
        } else if (form == UnicodeForm::Utf8) {
            out.append(internal.data() + i, u.size);
        } else {
            putUtf16(u.code, form == UnicodeForm::Utf16BE, out);
        }
        i += u.size;
    }
}

void appendDisplayUtf8(std::string_view internal, std::string& out) {
    // Only units that begin ED (lone surrogates, and Hangul) or F4 (bytes of
    // their own, and the last planes) can need a replacement.
    if (internal.find('\xED') == std::string_view::npos &&
        internal.find('\xF4') == std::string_view::npos) {
        out.append(internal);
        return;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(internal.data());
    const std::size_t n = internal.size();
    std::size_t i = 0;
    while (i < n) {
        std::size_t ascii = skipAscii(p, i, n);
        out.append(internal.data() + i, ascii - i);
        i = ascii;
        if (i >= n)
            break;
        Unit u = unitAt(p + i, n - i);
        if (u.code > 0x10FFFF || (u.code >= 0xD800 && u.code <= 0xDFFF))
            out += "\xEF\xBF\xBD";
        else
            out.append(internal.data() + i, u.size);
        i += u.size;
    }
}

}  // namespace corvina

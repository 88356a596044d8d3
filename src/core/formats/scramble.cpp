/*
 * Adds each key byte to the matching text byte, cycling through the key, or subtracts it to undo;
 * both directions share one loop and differ only in the per-byte step.
 */
#include "formats/scramble.h"

namespace corvina {

namespace {

template <class Shift>
std::string shifted(std::string_view text, std::string_view key, const std::function<void()>& yield,
                    Shift shift) {
    std::string out;
    out.reserve(text.size());
    std::size_t k = 0;
    for (char c : text) {
        if (yield)
            yield();
        // With an empty key every shift is 0 and k stays 0, so key[k] is never read.
        const int f = key.empty() ? 0 : static_cast<unsigned char>(key[k]);
        if (!key.empty())
            k = (k + 1) % key.size();
        out += static_cast<char>(shift(static_cast<unsigned char>(c), f));
    }
    return out;
}

}  // namespace

std::string ScrambleText(std::string_view text, std::string_view key,
                         const std::function<void()>& yield) {
    return shifted(text, key, yield, [](int c, int f) {
        int o = c + f;
        // For example, 200 + 100 = 300 becomes 45, and UnscrambleText turns 45 - 100 = -55 back
        // into 200.
        return o > 255 ? o - 255 : o;
    });
}

std::string UnscrambleText(std::string_view text, std::string_view key,
                           const std::function<void()>& yield) {
    return shifted(text, key, yield, [](int c, int f) {
        int o = c - f;
        return o < 1 ? o + 255 : o;
    });
}

}  // namespace corvina

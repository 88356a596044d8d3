#pragma once
// Case-insensitive search for one needle in text of the internal UTF-8 form
// (unicode_text.h), character by character: a character of the text
// matches one of the needle when both have the same case key
// (unicode_case.h).
//
// Two forms of one letter need not take the same number of bytes (İ and i,
// ẞ and ß, the Kelvin sign and k, ſ and s), so a match has no fixed length:
// each needle character becomes the set of byte forms of every character
// with the same key. The scan looks 16 bytes at a time for two
// anchor bytes at fixed distances inside a stretch of needle characters
// whose forms all have one length, and checks the whole needle, backwards
// and forwards, only where both agree.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvina {

// What the pair search needs to know of the case mapping; the Unicode one
// needs no table of its own.
struct UnicodeCase {};
inline constexpr UnicodeCase unicodeCase{};

class UnicodeFinder {
  public:
    using Folding = UnicodeCase;
    static constexpr std::size_t npos = std::string_view::npos;

    UnicodeFinder() = default;
    // `needle` is UTF-8 text; one that is not well-formed finds nothing.
    UnicodeFinder(std::string_view needle, const UnicodeCase&);

    // The most bytes one match can take.
    std::size_t maxSize() const { return maxSize_; }

    // First match beginning at s, from <= s < to, lying inside the text;
    // npos when there is none. `end` gets where that match ends.
    std::size_t find(std::string_view text, std::size_t from, std::size_t to,
                     std::size_t& end) const;
    // The same over all of `text`; when nothing is found, `ascii` also tells
    // whether every byte of the text was ASCII, learnt from the very loads the
    // scan makes (false also when the scan could not tell).
    std::size_t findNoting(std::string_view text, std::size_t& end, bool& ascii) const;

  private:
    struct Class {
        std::vector<std::string> forms;  // UTF-8 of every character with this case key
        std::size_t size = 0;            // the one length of all forms, or 0 when they differ
        // Which bytes a form begins or ends with: most candidates fail on the
        // first byte looked at, before any form is compared.
        std::array<bool, 256> firstByte{};
        std::array<bool, 256> lastByte{};
    };
    struct Anchor {
        std::size_t offset = 0;           // from the start of class runStart_
        std::vector<std::uint8_t> bytes;  // every byte a form has there
        int weight = 0;                   // how common those bytes are
    };

    std::vector<Anchor> offsetsFrom(std::size_t start) const;
    void chooseAnchors();
    bool matchBefore(const char* text, const char*& at) const;
    bool matchFrom(const char* end, const char*& at) const;
    template <int Variants>
    std::size_t scanVector(std::string_view text, std::size_t from, std::size_t to,
                           std::size_t& end, bool* ascii = nullptr, std::size_t first = npos,
                           bool highSeen = false) const;
    // The same, 32 bytes a step where the processor can.
    template <int Variants>
    std::size_t scanWide(std::string_view text, std::size_t from, std::size_t to, std::size_t& end,
                         bool* ascii = nullptr) const;
    // Candidates from `first` on; matches must begin in [from, to).
    std::size_t scanScalar(std::string_view text, std::size_t first, std::size_t from,
                           std::size_t to, std::size_t& end) const;
    // A candidate whose anchor class begins at `c`: the match's start, or npos.
    std::size_t check(std::string_view text, std::size_t c, std::size_t from, std::size_t to,
                      std::size_t& end) const;

    std::vector<Class> classes_;
    std::size_t maxSize_ = 0;
    std::size_t runStart_ = 0;   // the class the anchors are measured from
    std::size_t maxBefore_ = 0;  // most bytes the classes before it can take
    Anchor anchor_[2];
    std::array<bool, 256> member_[2] = {};  // anchor_[a].bytes as a table
    std::size_t mostVariants_ = 0;
};

}  // namespace corvina

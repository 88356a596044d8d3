#pragma once
// A single-byte code page: how each byte decodes to Unicode, how Unicode
// encodes back, and which bytes are the same letter.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "text/unicode_text.h"

namespace corvina {

// Maps every byte to the byte standing for its letter: two bytes read alike
// when their characters have the same case key (unicode_case.h), and then
// both map to the byte of that key (the lower case, mostly) or, when the
// page lacks it, to the lowest of them. One byte to one, so positions never
// move.
using FoldTable = std::array<std::uint8_t, 256>;

class CodePage {
  public:
    // The code page of this name, from the tables made on the build host
    // (every single-byte code page its converter knew, under all its names).
    // Refuses names not among them and encodings that are not single-byte;
    // `error` then says why.
    static std::optional<CodePage> load(const std::string& name, std::string* error);

    // The code page files are read in unless the user names another.
    static const char* defaultName() { return "windows-1252"; }
    static const CodePage& standard();

    const std::string& name() const { return name_; }
    const FoldTable& fold() const { return fold_; }

    // Every byte decodes to a distinct character: bytes the code page leaves
    // undefined decode to the C1 control of the same number, so decoding and
    // encoding back never lose a byte.
    char32_t toUnicode(std::uint8_t byte) const { return toUnicode_[byte]; }
    std::optional<std::uint8_t> fromUnicode(char32_t c) const;

    // Appends the UTF-8 form of `bytes`.
    void decodeAppend(std::string_view bytes, std::string& utf8) const;
    std::string decode(std::string_view bytes) const;
    // The code page form of a UTF-8 text; nullopt when the text is not valid
    // UTF-8 or holds a character the code page cannot represent.
    std::optional<std::string> encode(std::string_view utf8) const;

  private:
    CodePage() = default;
    void fillUndefined();
    void fillFold();
    std::string name_;
    std::array<char32_t, 256> toUnicode_{};
    std::unordered_map<char32_t, std::uint8_t> fromUnicode_;
    FoldTable fold_{};
    // UTF-8 form of each byte's character, for fast decoding.
    std::array<std::array<char, 4>, 256> utf8_{};
    std::array<std::uint8_t, 256> utf8Len_{};
};

}  // namespace corvina

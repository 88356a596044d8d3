#pragma once
// UTF-8 and UTF-16 text as the search sees it, and back.
//
// Files read as UTF-8 or UTF-16 are searched in one internal form: UTF-8,
// where each thing that is not a character still stays one unit of its own
// and keeps its bytes:
//   - a byte that is invalid in a UTF-8 file, and the odd last byte of a
//     UTF-16 file, become the code point 0x110000 + byte, written the way
//     UTF-8 would write it (four bytes beginning F4 90);
//   - a lone surrogate of a UTF-16 file is written as its three-byte form
//     (ED A0..BF ..).
// Neither can come from typed text, so neither ever matches a marker; every
// unit begins with a byte that is not a continuation byte, so a search that
// matches whole characters can never match across the place where two
// stretches were joined. A valid UTF-8 file already is in this form and is
// searched where it lies, without a copy.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace corvina {

enum class UnicodeForm { Utf8, Utf16LE, Utf16BE };

// The one rule for text read a block at a time: how many bytes at the
// front of `bytes` are whole units of the form. What follows (at most three
// bytes of a UTF-8 sequence, or an odd byte and a high surrogate of UTF-16)
// may still be completed by the bytes that come next, so it waits for them;
// at the end of the text it is taken as it is.
std::size_t completePrefix(std::string_view bytes, UnicodeForm form);

// The bytes a UTF-8 sequence with this lead byte takes, going by the lead
// alone (1 for ASCII and for a byte that cannot lead one).
constexpr std::size_t utf8SequenceSize(unsigned char lead) {
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// The UTF-8 coders everything else goes through. writeUtf8 writes c at
// `out` (room for four bytes) and returns where it ends; c may be any value
// below 0x200000 (the internal form's units included).
char* writeUtf8(char32_t c, char* out);
void appendUtf8(char32_t c, std::string& out);
// Decodes one well-formed character at `pos`, advancing it; nullopt on a
// malformed or cut-off sequence.
std::optional<char32_t> nextUtf8(std::string_view s, std::size_t& pos);

// True when every byte belongs to a well-formed UTF-8 sequence (no overlong
// forms, no surrogates, nothing above U+10FFFF, nothing cut off at the end).
bool isValidUtf8(std::string_view bytes);
// True when every byte is ASCII (32 bytes a step where there is AVX2).
bool isAscii(std::string_view bytes);
// The same check, also telling whether every byte was ASCII.
struct Utf8Verdict {
    bool valid = true;
    bool ascii = true;
};
Utf8Verdict checkUtf8Text(std::string_view bytes);

// The same check over a file read block by block: a sequence may begin in
// one block and end in the next.
class Utf8Check {
  public:
    void feed(std::string_view block);
    // Valid so far (a sequence still open at the end of the last block is
    // not yet counted against it).
    bool valid() const { return valid_; }
    // The end of the input: valid only when no sequence is left open.
    bool finish() const { return valid_ && pendingSize_ == 0; }
    // Every byte fed so far was ASCII.
    bool ascii() const { return ascii_; }

  private:
    bool valid_ = true;
    bool ascii_ = true;
    unsigned char pending_[4] = {};
    std::size_t pendingSize_ = 0;
};

// A file's text (its byte-order mark already left out) in the internal form.
std::string toInternal(std::string_view bytes, UnicodeForm form);
// The same, appended to `text` (a file transcoded block by block).
void appendInternal(std::string_view bytes, UnicodeForm form, std::string& text);
// The room the internal form of `size` bytes of UTF-16 may take while it is
// written (three bytes a unit, four for an odd last byte, and what the
// vector steps store past the end).
constexpr std::size_t utf16InternalRoom(std::size_t size) {
    return size / 2 * 3 + 4 + 32;
}
// Writes the internal form of UTF-16 `bytes` at `out` (with
// utf16InternalRoom(bytes.size()) bytes of room); returns its size.
std::size_t utf16IntoInternal(std::string_view bytes, bool bigEndian, char* out);
// Appends `internal` as the bytes it came from in a file of the given form.
void appendSourceBytes(std::string_view internal, UnicodeForm form, std::string& out);
// Appends `internal` as UTF-8 text to show or print: what is not a
// character becomes U+FFFD, one for each unit.
void appendDisplayUtf8(std::string_view internal, std::string& out);

}  // namespace corvina

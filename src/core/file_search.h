#pragma once
// One file's search, the same for the window and for corvina-extract:
// the file is read in the encoding its choice decides, the markers typed
// (UTF-8) are put into that encoding, and each M found can be had as the
// bytes it has in the file or as UTF-8 text.
//
// Files read in a single-byte code page go through the byte engine
// (PairSearch over the code page's fold table) exactly as before; UTF-8 and
// UTF-16 files through the character engine (UnicodePairSearch over the
// internal form of unicode_text.h).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "mapped_file.h"
#include "pair_search.h"
#include "text_encoding.h"

namespace corvina {

class SourceText {
  public:
    // The whole content of an already read file.
    static SourceText fromBytes(MappedFile file, const EncodingChoice& choice);
    // Reads the file open on `fd` when the start text (typed, UTF-8) can occur
    // in it at all; nullopt when it cannot, in which case a large file was
    // only read through a small buffer, never kept. Throws std::system_error
    // when reading fails.
    // `decided`, when given, gets the encoding the file was found to be in.
    static std::optional<SourceText> readIfItHolds(int fd, const EncodingChoice& choice,
                                                   std::string_view start,
                                                   FileEncoding* decided = nullptr);

    const FileEncoding& encoding() const { return encoding_; }
    // What the search runs over: the code page's bytes, or the internal form.
    std::string_view searchText() const {
        return (transcoded_ ? std::string_view(internal_) : file_.text()).substr(offset_);
    }
    // Where a first reading found the first start text in searchText(), and
    // for which start text; npos when it was not looked for.
    std::size_t firstStart() const { return firstStart_; }
    const std::string& firstStartFor() const { return firstStartFor_; }
    // True when the search text is an internal form made from the file's bytes.
    bool transcoded() const { return transcoded_; }
    // True when the file is UTF-8 holding nothing but ASCII: every letter is
    // then one byte, and the byte engine finds what the character engine would.
    bool asciiOnly() const { return ascii_; }
    // True when a mapped file shrank while it was read (see MappedFile).
    bool shrank() const { return file_.shrank(); }

  private:
    SourceText() = default;
    // Makes the text searchable in the encoding decided: a Unicode file that
    // is not plain UTF-8 is put into the internal form.
    void settle(FileEncoding encoding, bool plainUtf8);

    MappedFile file_;
    std::string internal_;  // a transcoded text, when the file's own bytes are not it
    bool transcoded_ = false;
    bool ascii_ = false;
    std::size_t offset_ = 0;  // the byte-order mark, in the file's own bytes
    FileEncoding encoding_;
    std::size_t firstStart_ = std::string_view::npos;
    std::string firstStartFor_;
};

// M as found: its bytes in the file and the file's encoding, which is what
// the result list keeps.
struct Extracted {
    std::string bytes;
    FileEncoding encoding;
};

// True when `typed` (UTF-8) can be put into the encoding: always for
// well-formed text and a Unicode encoding; for a code page, when it has
// every character.
bool encodingCanHold(const FileEncoding& encoding, std::string_view typed);

class TextSearch {
  public:
    static constexpr std::size_t kNoBudget = PairSearch::kNoBudget;

    // `text` must outlive the search.
    explicit TextSearch(const SourceText& text);

    // The next pair for the markers as typed (UTF-8); they may change from
    // one call to the next, as for PairSearch. A marker the file's encoding
    // cannot hold matches nothing, so the file is then finished. `m` is in
    // the search form; it stays valid until the next call.
    SearchStep next(std::string_view x, std::string_view y, std::string_view& m,
                    std::size_t budget = kNoBudget);

    const FileEncoding& encoding() const { return text_->encoding(); }
    // True when `typed` (UTF-8) can be put into the file's encoding.
    bool canHold(std::string_view typed) const;

    // True when m's search form is the very bytes of the file.
    bool searchFormIsSource() const { return plainSource_; }
    // True when appendPrinted() would give m itself.
    bool printsAsFound() const {
        return plainSource_ && encoding().kind != FileEncoding::Kind::Utf16LE &&
               encoding().kind != FileEncoding::Kind::Utf16BE;
    }
    void appendSourceBytes(std::string_view m, std::string& out) const;
    Extracted extracted(std::string_view m) const;
    // M as UTF-8 text: decoded from the code page, or with U+FFFD for each
    // unit that is not a character.
    void appendUtf8(std::string_view m, std::string& out) const;
    // What corvina-extract prints for M: the file's own bytes for code pages
    // and UTF-8, the UTF-8 text for UTF-16 (the terminal's encoding).
    void appendPrinted(std::string_view m, std::string& out) const;
    // A typed marker as it is printed next to M from this file: in the code
    // page for code pages (empty when the page cannot hold it), else as typed.
    std::string printedMarker(std::string_view typed) const;

    // Where the last pair's x and M begin in the search text (see
    // BasicPairSearch::pairXAt); PairPlaces turns them into places in the file.
    std::size_t pairXAt() const;
    std::size_t pairMAt() const;

  private:
    // The marker as the engine looks for it; nullopt when it can match nothing.
    std::optional<std::string> searchMarker(std::string_view typed) const;

    const SourceText* text_;
    bool asciiText_ = false;
    std::variant<PairSearch, UnicodePairSearch> search_;
    bool plainSource_ = false;
    std::string typedX_, typedY_, x_, y_;
    bool usable_ = false;
    bool converted_ = false;
};

}  // namespace corvina

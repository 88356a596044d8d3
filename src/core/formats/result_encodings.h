#pragma once
// How a listed result gives back the bytes it had in its file.
//
// The result list keeps each result as text in the internal form of
// unicode_text.h: UTF-8, where a byte that was not a character in its file
// stays a unit of its own. Results from files of different encodings so
// compare, show and filter alike, and nothing of them is lost. Beside the
// text, each row keeps one small number naming its file's encoding; the two
// together give back the file's bytes when the results are saved.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formats/result_formats.h"
#include "text/text_encoding.h"

namespace corvina {

// What a saved file is written in. A file holds one encoding, or no reader
// could decode it: results are written in their files' own encoding when
// they all share one, and otherwise all in UTF-8.
enum class SaveEncoding { FilesOwn, Utf8 };

class ResultEncodings {
  public:
    using Id = std::uint16_t;
    // Texts offered without an encoding: results of the standard code page.
    static constexpr Id kStandard = 0;

    ResultEncodings();
    // The number for results of a file read as `encoding`; the same encoding
    // always gets the same number. Code pages are told apart by name.
    Id idOf(const FileEncoding& encoding);
    // Appends a result's text as it is saved: in its file's code page (a
    // character the page lacks, which only a file name put in front can
    // hold, as '?'), as the file's own bytes for UTF-8 (a byte that was not
    // a character comes back as it was), and as UTF-8 text for UTF-16.
    // As UTF-8, a result is its text: from a code page, every byte as its
    // character (those windows-1252 leaves undefined as the C1 controls
    // U+0081, U+008D, U+008F, U+0090, U+009D), so no byte is lost; from
    // UTF-8, a byte that was not a character still as it was; from UTF-16,
    // as above.
    void appendSaved(Id id, std::string_view text, std::string& out,
                     SaveEncoding as = SaveEncoding::FilesOwn) const;
    // True when results of the two encodings are saved alike: the same code
    // page, or both as UTF-8 (UTF-8 and UTF-16 results).
    bool savedAlike(Id a, Id b) const {
        return a == b ||
               (entries_.at(a).kind != Kind::CodePage && entries_.at(b).kind != Kind::CodePage);
    }
    // True when texts of this encoding may hold units that are not characters.
    bool mayHoldNonCharacters(Id id) const { return entries_.at(id).kind != Kind::CodePage; }
    std::size_t size() const { return entries_.size(); }

  private:
    enum class Kind { CodePage, Utf8, Utf16 };
    struct Entry {
        Kind kind = Kind::CodePage;
        std::string page;  // the code page's name
        std::shared_ptr<const CodePageEncoder> encoder;
    };
    std::vector<Entry> entries_;
};

// A result's text as the user sees it: each unit that is not a character as
// U+FFFD. Gives `text` itself when it holds none, else its shown form, kept
// in `scratch`.
std::string_view shownText(std::string_view text, std::string& scratch);

}  // namespace corvina

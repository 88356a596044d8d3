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

#include "result_formats.h"
#include "text_encoding.h"

namespace corvina {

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
    void appendSaved(Id id, std::string_view text, std::string& out) const;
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

#pragma once
// "Does this entry contain the filter text?", as the remove commands ask it:
// both sides turned into case keys character by character (unicode_case.h),
// then searched ordinally, so the filters compare letters as the search does.

#include <string>
#include <string_view>
#include <vector>

namespace corvina {

// The case key of every character of a UTF-8 text, one character for one;
// bytes that are not valid UTF-8 are kept as they are.
void appendCaseKeys(std::string_view utf8, std::string& out);

class TextFilter {
  public:
    explicit TextFilter(std::string_view utf8);
    // True when the text's case keys hold the filter text's.
    bool foundIn(std::string_view utf8) const;

  private:
    // A filter text whose keys are ASCII is looked for with only the ASCII
    // letters of the entry folded: a character beyond ASCII keys to a
    // character beyond ASCII, except the few in `wideForms_` (the Kelvin
    // sign for k, ſ for s), and an entry holding one of those is keyed
    // whole. Most entries are asked about in a list of millions.
    bool foundFolded(std::string_view utf8) const;
    bool holdsWideForm(std::string_view utf8) const;

    std::string keys_;
    bool asciiKeys_ = false;
    std::vector<std::string> wideForms_;  // UTF-8
    mutable std::string scratch_;
};

}  // namespace corvina

#pragma once
// "Does this entry contain the filter text?", as the remove commands ask it:
// both sides turned into case keys character by character (unicode_case.h),
// then searched ordinally, so the filters compare letters as the search does.

#include <string>
#include <string_view>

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
    std::string keys_;
    mutable std::string scratch_;
};

}  // namespace corvina

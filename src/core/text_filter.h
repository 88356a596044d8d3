#pragma once
// "Does this entry contain the filter text?", as the remove commands ask it:
// both sides lower-cased character by character, then searched ordinally.

#include <string>
#include <string_view>

namespace corvina {

// Unicode's simple lower-case mapping of a UTF-8 text, one character for
// one; bytes that are not valid UTF-8 are kept as they are.
void appendLowerCase(std::string_view utf8, std::string& out);

class TextFilter {
  public:
    explicit TextFilter(std::string_view utf8);
    // True when the lower-cased text holds the lower-cased filter text.
    bool foundIn(std::string_view utf8) const;

  private:
    std::string lowered_;
    mutable std::string scratch_;
};

}  // namespace corvina

#pragma once
// What the build host's ICU and iconv say about case and code pages. The
// table generator writes it down once; the tests ask it again to check
// the committed tables. The engine itself never links these libraries, so
// a build for a system without them gives the same answers.

#include <array>
#include <string>
#include <vector>

namespace corvina::host {

// Unicode's simple lower case of c, then the simple case folding of that.
char32_t caseKey(char32_t c);

// Every encoding name iconv lists, as listed (upper case), without the
// trailing slashes of its listing.
std::vector<std::string> listedEncodingNames();

// A byte the code page leaves undefined.
constexpr char32_t kUndefinedByte = 0xFFFFFFFF;

struct CodePageVerdict {
    enum class Kind { Unknown, NotSingleByte, SingleByte };
    Kind kind = Kind::Unknown;
    std::array<char32_t, 256> toUnicode{};  // for SingleByte; kUndefinedByte marks gaps
};

// How iconv decodes each byte in the code page of this name, and whether it
// is one at all.
CodePageVerdict probeCodePage(const std::string& name);

}  // namespace corvina::host

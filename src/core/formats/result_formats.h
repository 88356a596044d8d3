#pragma once
// How results leave the program: the two forms of a saved file, the code
// page the bytes are written in, and the text the copy command puts on the
// clipboard.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvina {

class CodePage;

// Writes UTF-8 texts back in a single-byte code page. A character the code
// page lacks becomes '?', as the system's default conversion does.
class CodePageEncoder {
  public:
    explicit CodePageEncoder(const CodePage& page);
    void append(std::string_view utf8, std::string& out) const;

  private:
    static constexpr std::size_t kLow = 0x800;
    std::array<std::int16_t, kLow> low_{};                 // byte, or -1 when the page lacks it
    std::vector<std::pair<char32_t, std::uint8_t>> high_;  // sorted by character
};

// "Save Results As Text File": each result, then CR LF.
// "Save Results With Comma": each result, then ","; after the last one, CR LF.
enum class SaveForm { OnePerLine, CommaJoined };
void appendSavedResult(std::string& out, std::string_view bytes, SaveForm form);
// What follows the last result.
std::string_view savedEnding(SaveForm form);

// Length in characters, as the copied layout counts it.
std::size_t characterCount(std::string_view utf8);

// One copied row: each cell padded with spaces to its column's width and
// followed by a tab, but without the row's last tab and without the spaces
// at its end; then CR LF. A cell longer than its width (the list grew
// between measuring and copying) goes in unpadded.
void appendCopiedRow(std::string& out, const std::vector<std::string_view>& cells,
                     const std::vector<std::size_t>& widths);

}  // namespace corvina

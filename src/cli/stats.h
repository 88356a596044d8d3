#pragma once
// What --stats tells at the end of a run, on standard error.

#include <cstddef>
#include <cstdint>
#include <string>

namespace corvina::cli {

struct RunStats {
    std::size_t filesSearched = 0;  // read to their end (or as far as they could be)
    std::size_t filesWithResults = 0;
    std::uint64_t bytesRead = 0;
    std::size_t resultsPrinted = 0;
};

// One figure per line, a blank line before them, as `rg --stats` has it.
std::string statsText(const RunStats& stats, double seconds);

}  // namespace corvina::cli

/*
 * Formats the run's totals for --stats as one text block, each figure on its own line after a
 * blank line.
 */
#include "stats.h"

#include <cstdio>

namespace corvina::cli {

std::string statsText(const RunStats& stats, double seconds) {
    char text[512];
    std::snprintf(text, sizeof text,
                  "\n%zu files searched\n%zu files with results\n%llu bytes read\n"
                  "%zu results printed\n%.6f seconds\n",
                  stats.filesSearched, stats.filesWithResults,
                  static_cast<unsigned long long>(stats.bytesRead), stats.resultsPrinted, seconds);
    // The buffer is copied up to its terminating null into the returned string.
    return text;
}

}  // namespace corvina::cli

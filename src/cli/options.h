#pragma once
// Command-line options of corvina-extract.

#include <string>
#include <vector>

namespace corvina::cli {

struct Options {
    std::string start;  // UTF-8, as typed
    std::string end;
    bool includeStart = false;
    bool includeEnd = false;
    bool keepDuplicates = false;
    bool withFileName = false;
    bool nullTerminated = false;
    bool comma = false;
    std::string encoding;
    std::vector<std::string> files;  // "-" is standard input
    bool help = false;
    bool version = false;
};

// Parses argv; on a usage error returns false with a one-line `error`.
bool parseOptions(int argc, char** argv, Options& options, std::string& error);

const char* usageText();

}  // namespace corvina::cli

#pragma once
// Command-line options of corvina-extract.

#include <string>
#include <vector>

namespace corvina::cli {

// Where the files to search come from, in command-line order.
struct Source {
    enum class Kind {
        File,      // a FILE argument; "-" is standard input
        ListFile,  // --files-from: one file per line; "-" reads the list from standard input
        Folder,    // -r: every file in the folder and all folders below it
    };
    Kind kind;
    std::string path;
};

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
    std::vector<Source> sources;  // standard input when none is given
    std::string extension;        // --ext for the -r folders; empty: every file
    bool stats = false;           // figures of the run on standard error at its end
    bool help = false;
    bool version = false;
};

// Parses argv; on a usage error returns false with a one-line `error`.
bool parseOptions(int argc, char** argv, Options& options, std::string& error);

const char* usageText();

}  // namespace corvina::cli

#pragma once
// Command-line options of corvina-extract.

#include <string>
#include <string_view>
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

// --framed: `List` writes the file list instead of searching, `Search`
// searches the files named in Options::framedFiles instead of the sources
// given; both write framed records (framing.h), which `Merge` reads on
// standard input and prints.
enum class Framing { None, List, Search, Merge };

// The output forms, which exclude each other; -n and -b put fields in front
// of each result of the line form.
enum class Form {
    Lines,  // each result, what -H, -n and -b ask for in front, and its ending
    Csv,
    Json,
    Count,  // -c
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
    bool lineNumber = false;  // -n
    bool byteOffset = false;  // -b
    bool csv = false;
    bool json = false;
    bool count = false;  // -c
    std::string encoding;
    bool utf8 = false;            // results read in a code page print as UTF-8 under auto too
    std::vector<Source> sources;  // standard input when none is given
    // --ext for the -r folders, each as typed (a comma-separated value gives
    // several); none: every file.
    std::vector<std::string> extensions;
    bool stats = false;  // figures of the run on standard error at its end
    bool help = false;
    bool version = false;
    // For corvina-cluster, which runs this program on every machine (--framed,
    // not in --help: people have no use for it).
    Framing framing = Framing::None;
    std::string framedFiles;

    // Where each result lies in its file is wanted.
    bool places() const { return lineNumber || byteOffset || csv || json; }
    // How each result is printed.
    Form form() const;
};

// Parses argv; on a usage error returns false with a one-line `error`.
bool parseOptions(int argc, char** argv, Options& options, std::string& error);

const char* usageText();

// What ends each result, and what ends the output after the last one.
std::string_view resultEnding(const Options& options);
std::string_view outputEnding(const Options& options);
// What is printed once ahead of all results (the CSV header row).
std::string_view outputHeading(const Options& options);
// -c prints the bare count, as grep -c does, for a single file named alone.
bool bareCount(const Options& options);

}  // namespace corvina::cli

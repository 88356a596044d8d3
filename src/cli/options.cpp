#include "options.h"

#include <string_view>

#include "text_encoding.h"

namespace corvina::cli {

namespace {

struct Flag {
    char shortName;
    std::string_view longName;
    bool takesValue;
};

constexpr Flag kFlags[] = {
    {'x', "start", true},
    {'y', "end", true},
    {'X', "include-start", false},
    {'Y', "include-end", false},
    {'d', "keep-duplicates", false},
    {'H', "with-filename", false},
    {'0', "null", false},
    {'\0', "comma", false},
    {'\0', "encoding", true},
    {'\0', "files-from", true},
    {'r', "recursive", true},
    {'\0', "ext", true},
    {'\0', "stats", false},
    {'h', "help", false},
    {'\0', "version", false},
};

const Flag* findLong(std::string_view name) {
    for (const Flag& f : kFlags) {
        if (f.longName == name)
            return &f;
    }
    return nullptr;
}

const Flag* findShort(char name) {
    for (const Flag& f : kFlags) {
        if (f.shortName != '\0' && f.shortName == name)
            return &f;
    }
    return nullptr;
}

void apply(const Flag& flag, std::string value, Options& o) {
    std::string_view name = flag.longName;
    if (name == "start")
        o.start = std::move(value);
    if (name == "end")
        o.end = std::move(value);
    if (name == "include-start")
        o.includeStart = true;
    if (name == "include-end")
        o.includeEnd = true;
    if (name == "keep-duplicates")
        o.keepDuplicates = true;
    if (name == "with-filename")
        o.withFileName = true;
    if (name == "null")
        o.nullTerminated = true;
    if (name == "comma")
        o.comma = true;
    if (name == "encoding")
        o.encoding = std::move(value);
    if (name == "files-from")
        o.sources.push_back({Source::Kind::ListFile, std::move(value)});
    if (name == "recursive")
        o.sources.push_back({Source::Kind::Folder, std::move(value)});
    if (name == "ext")
        o.extension = std::move(value);
    if (name == "stats")
        o.stats = true;
    if (name == "help")
        o.help = true;
    if (name == "version")
        o.version = true;
}

bool checkSources(const Options& options, bool sawExt, std::string& error) {
    // A list read from standard input leaves nothing there for a FILE '-'.
    int readsStandardInput = 0;
    bool listFromStandardInput = false;
    bool scansFolders = false;
    for (const Source& source : options.sources) {
        if (source.kind != Source::Kind::Folder && source.path == "-")
            ++readsStandardInput;
        if (source.kind == Source::Kind::ListFile && source.path == "-")
            listFromStandardInput = true;
        if (source.kind == Source::Kind::ListFile && source.path.empty()) {
            error = "option '--files-from' needs a list file";
            return false;
        }
        if (source.kind == Source::Kind::Folder) {
            scansFolders = true;
            if (source.path.empty()) {
                error = "option '--recursive' needs a folder";
                return false;
            }
        }
    }
    if (listFromStandardInput && readsStandardInput > 1) {
        error = "standard input ('-') can be read only once";
        return false;
    }
    if (sawExt && options.extension.empty()) {
        error = "option '--ext' needs an extension (* for every file)";
        return false;
    }
    if (sawExt && !scansFolders) {
        error = "option '--ext' applies to folders given with -r, and there is none";
        return false;
    }
    return true;
}

}  // namespace

bool parseOptions(int argc, char** argv, Options& options, std::string& error) {
    options.encoding = EncodingChoice::defaultName();
    bool onlyFiles = false;
    bool sawStart = false;
    bool sawEnd = false;
    bool sawExt = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (onlyFiles || arg == "-" || arg.size() < 2 || arg[0] != '-') {
            options.sources.push_back({Source::Kind::File, std::string(arg)});
            continue;
        }
        if (arg == "--") {
            onlyFiles = true;
            continue;
        }
        // Collect (flag, inline value) pairs: "--name=value", "--name", "-abc", "-xVALUE".
        auto take = [&](const Flag& flag, std::string_view shown,
                        const std::string_view* inlineValue) -> bool {
            std::string value;
            if (flag.takesValue) {
                if (inlineValue != nullptr) {
                    value = *inlineValue;
                } else if (i + 1 < argc) {
                    value = argv[++i];
                } else {
                    error = "option '" + std::string(shown) + "' needs a value";
                    return false;
                }
            } else if (inlineValue != nullptr) {
                error = "option '" + std::string(shown) + "' takes no value";
                return false;
            }
            sawStart = sawStart || flag.longName == "start";
            sawEnd = sawEnd || flag.longName == "end";
            sawExt = sawExt || flag.longName == "ext";
            apply(flag, std::move(value), options);
            return true;
        };
        if (arg.substr(0, 2) == "--") {
            std::string_view body = arg.substr(2);
            std::size_t eq = body.find('=');
            std::string_view name = body.substr(0, eq);
            const Flag* flag = findLong(name);
            if (flag == nullptr) {
                error = "unknown option '--" + std::string(name) + "'";
                return false;
            }
            std::string_view value = eq == std::string_view::npos ? "" : body.substr(eq + 1);
            if (!take(*flag, arg.substr(0, 2 + name.size()),
                      eq == std::string_view::npos ? nullptr : &value)) {
                return false;
            }
            continue;
        }
        for (std::size_t k = 1; k < arg.size(); ++k) {
            const Flag* flag = findShort(arg[k]);
            std::string shown = std::string("-") + arg[k];
            if (flag == nullptr) {
                error = "unknown option '" + shown + "'";
                return false;
            }
            if (flag->takesValue && k + 1 < arg.size()) {
                std::string_view value = arg.substr(k + 1);
                if (!take(*flag, shown, &value))
                    return false;
                break;
            }
            if (!take(*flag, shown, nullptr))
                return false;
        }
    }
    if (options.help || options.version)
        return true;
    if (!sawStart || options.start.empty()) {
        error = "the start text (-x) is required and must not be empty";
        return false;
    }
    if (!sawEnd || options.end.empty()) {
        error = "the end text (-y) is required and must not be empty";
        return false;
    }
    if (!checkSources(options, sawExt, error))
        return false;
    if (options.sources.empty())
        options.sources.push_back({Source::Kind::File, "-"});
    return true;
}

const char* usageText() {
    return "Usage: corvina-extract -x START -y END [options] [FILE...]\n"
           "  or:  corvina-extract -x START -y END [options] -r DIR [--ext EXT]\n"
           "  or:  corvina-extract -x START -y END [options] --files-from LIST\n"
           "Prints every piece of text that lies between START and the next END\n"
           "in each FILE (standard input when there is none, or for '-'). Letter\n"
           "case is ignored; each matched stretch is cut out before the search goes on.\n"
           "\n"
           "  -x, --start TEXT        start text (required, not empty)\n"
           "  -y, --end TEXT          end text (required, not empty)\n"
           "  -X, --include-start     put START (as typed) in front of each result\n"
           "  -Y, --include-end       put END (as typed) behind each result\n"
           "  -d, --keep-duplicates   also print results already printed\n"
           "  -H, --with-filename     put the file's path (as given, or as the list or\n"
           "                          the scan formed it) and one blank in front of\n"
           "                          each result\n"
           "  -0, --null              end each result with a NUL byte instead of a line feed\n"
           "      --comma             all results on one line, each followed by \",\",\n"
           "                          then one line feed\n"
           "      --encoding NAME     how the files are read: auto (the default),\n"
           "                          utf-8, utf-16, windows-1252 or another single-byte\n"
           "                          code page the system knows (ISO-8859-5, CP850...)\n"
           "      --stats             at the end, tell on standard error the files\n"
           "                          searched, the files with results, the bytes read,\n"
           "                          the results printed and the time taken\n"
           "  -h, --help              show this help\n"
           "      --version           show the version\n"
           "\n"
           "Files to search (FILE, --files-from and -r may be mixed and repeated;\n"
           "the files are searched in the order they are given):\n"
           "      --files-from LIST   the files named in LIST, one per line (CR, CR LF\n"
           "                          or LF endings; blank lines are skipped); '-'\n"
           "                          reads the list from standard input\n"
           "  -r, --recursive DIR     every file in DIR and all folders below it: first\n"
           "                          DIR's own files, then those one level down, and so\n"
           "                          on; files whose names begin with '~' and writable\n"
           "                          hidden files (names beginning with '.') are left out\n"
           "      --ext EXT           with -r, only files whose names end in .EXT, in any\n"
           "                          letter case (EXT without the dot; * for every file,\n"
           "                          the default); applies to every -r\n"
           "\n"
           "auto reads a file with a byte-order mark as UTF-8 or UTF-16 (the mark is\n"
           "not text), one that is valid UTF-8 throughout as UTF-8, any other as\n"
           "windows-1252. utf-16 is little-endian unless a mark says otherwise\n"
           "(utf-16le and utf-16be fix the order). In UTF-8 and UTF-16 files letter\n"
           "case is compared by Unicode's lower-case mapping, character by character.\n"
           "\n"
           "Results are written byte for byte as they stand in the files; results\n"
           "from UTF-16 files are written as UTF-8. START and END are read as UTF-8\n"
           "and put into each file's encoding; one a file's code page cannot hold\n"
           "matches nothing in that file.\n"
           "Exit status: 0 when something was printed, 1 when nothing was, 2 on any error.\n"
           "Ctrl+C stops the run after a whole result; what was printed stays.\n";
}

}  // namespace corvina::cli

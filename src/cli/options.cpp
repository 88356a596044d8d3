/*
 * Turns the command line into Options, refuses combinations that make no sense, and answers
 * questions about the output from a finished Options. parseOptions reads the arguments left to
 * right. Words that are not options become File sources. Long and short flags are looked up in
 * kFlags and handed to apply, which stores a value or appends a source, so sources keep the order
 * in which they were typed. After the loop, the checks across options run in a fixed order and
 * stop at the first error. Standard input is added as the source only when none was given.
 */
#include "options.h"

#include <string_view>
#include <utility>

#include "extract_tables.h"
#include "text/text_encoding.h"

namespace corvina::cli {

namespace {

// A linear scan of kFlags that returns the first entry whose long name equals `name`, or nullptr,
// which the caller reports as an unknown option.
const Flag* findLong(std::string_view name) {
    for (const Flag& f : kFlags) {
        if (f.longName == name)
            return &f;
    }
    return nullptr;
}

// Entries whose shortName is '\0' have no short form and are skipped, so only a real letter can
// match.
const Flag* findShort(char name) {
    for (const Flag& f : kFlags) {
        if (f.shortName != '\0' && f.shortName == name)
            return &f;
    }
    return nullptr;
}

// "html,htm" names two extensions, and blanks around each are no part of
// it ("html, htm"); an empty one stays, for the check to refuse.
void addExtensions(std::string_view typed, std::vector<std::string>& extensions) {
    // Each pass takes the text up to the next comma. "html, htm" gives "html" and then " htm",
    // trimmed to "htm". "html," and "a,,b" leave empty pieces in the list, and checkSources
    // refuses them.
    for (;;) {
        const std::size_t comma = typed.find(',');
        // With no comma left, substr(0, npos) takes the rest of the value.
        std::string_view one = typed.substr(0, comma);
        while (!one.empty() && one.front() == ' ')
            one.remove_prefix(1);
        while (!one.empty() && one.back() == ' ')
            one.remove_suffix(1);
        extensions.emplace_back(one);
        if (comma == std::string_view::npos)
            return;
        // Steps past the comma. The last piece returns above once find gives npos.
        typed.remove_prefix(comma + 1);
    }
}

// "--framed list", "search" or "merge"; false for anything else.
bool parseFraming(std::string_view value, Framing& framing) {
    // Exact, case-sensitive names. "List" or "list " is refused with the error set in apply.
    constexpr std::pair<std::string_view, Framing> kNames[] = {
        {"list", Framing::List}, {"search", Framing::Search}, {"merge", Framing::Merge}};
    for (const auto& [name, meaning] : kNames) {
        if (value == name) {
            framing = meaning;
            return true;
        }
    }
    return false;
}

// Stores one flag with its value, which is already taken from the argument. The only failure is an
// unknown --framed value. A repeated -x, -y or --encoding replaces the earlier value, while
// sources and extensions accumulate.
bool apply(const Flag& flag, std::string value, Options& o, std::string& error) {
    switch (flag.name) {
        case OptionName::Switch:
            // flag.switches points to a bool member of Options, so this one case serves every
            // plain switch in the table.
            o.*flag.switches = true;
            break;
        case OptionName::Start:
            o.start = std::move(value);
            break;
        case OptionName::End:
            o.end = std::move(value);
            break;
        case OptionName::Encoding:
            o.encoding = std::move(value);
            break;
        case OptionName::FilesFrom:
            // Appending to the same vector as FILE arguments and -r folders keeps all sources in
            // the order typed.
            o.sources.push_back({Source::Kind::ListFile, std::move(value)});
            break;
        case OptionName::Recursive:
            o.sources.push_back({Source::Kind::Folder, std::move(value)});
            break;
        case OptionName::Ext:
            // Each comma-separated piece is added, so "--ext html --ext txt" and "--ext html,txt"
            // give the same list.
            addExtensions(value, o.extensions);
            break;
        case OptionName::Framed:
            if (!parseFraming(value, o.framing)) {
                error = "option '--framed' takes list, search or merge";
                return false;
            }
            break;
        case OptionName::FramedFiles:
            o.framedFiles = std::move(value);
            break;
    }
    return true;
}

// Refuses an empty path for --files-from or -r, an empty extension, and --ext without any -r. It
// also refuses reading standard input twice when one of the reads is a list.
bool checkSources(const Options& options, std::string& error) {
    // A list read from standard input leaves nothing there for a FILE '-'.
    int readsStandardInput = 0;
    bool listFromStandardInput = false;
    bool scansFolders = false;
    for (const Source& source : options.sources) {
        // Folders named "-" are not counted as reads of standard input; only FILE and list sources
        // are.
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
    // "--files-from - -" counts two reads with a list among them and is refused. Two FILE "-"
    // arguments with no list from standard input pass this check.
    if (listFromStandardInput && readsStandardInput > 1) {
        error = "standard input ('-') can be read only once";
        return false;
    }
    // An empty extension comes from "--ext=" or from a doubled comma such as "a,,b".
    for (const std::string& extension : options.extensions) {
        if (extension.empty()) {
            error =
                "option '--ext' needs an extension (* for every file), or several "
                "separated by commas, none of them empty";
            return false;
        }
    }
    // scansFolders is set in the loop above, so --ext is refused rather than silently ignored when
    // no -r is given.
    if (!options.extensions.empty() && !scansFolders) {
        error = "option '--ext' applies to folders given with -r, and there is none";
        return false;
    }
    return true;
}

// The converter takes an empty name for the locale's own encoding and
// overlooks blanks around a name, so files would be read in an encoding
// nobody asked for, or one that only looks like the one named.
bool checkEncodingName(const std::string& name, std::string& error) {
    // Control characters, space and DEL count as blank. Only the two ends are tested, so a name
    // with inner blanks passes.
    auto blank = [](unsigned char c) { return c <= ' ' || c == 0x7F; };
    if (!name.empty() && !blank(static_cast<unsigned char>(name.front())) &&
        !blank(static_cast<unsigned char>(name.back()))) {
        return true;
    }
    // An empty name gets no hint about blanks. " utf-8" gets the message with the hint.
    error = "option '--encoding' needs the name of an encoding, not '" + name + "'";
    if (!name.empty())
        error += " (blanks at either end are no part of a name)";
    return false;
}

// Each of these says on its own how the whole output looks.
bool checkOutputForm(const Options& options, std::string& error) {
    // The order of this table decides which two names the error gives. With --count and --csv, it
    // says '--csv' and '--count'. -n, -b and -H are not forms and combine with any of these.
    const std::pair<bool, const char*> forms[] = {
        {options.csv, "--csv"},     {options.json, "--json"},           {options.count, "--count"},
        {options.comma, "--comma"}, {options.nullTerminated, "--null"},
    };
    const char* chosen = nullptr;
    for (const auto& [given, name] : forms) {
        if (!given)
            continue;
        if (chosen != nullptr) {
            error = std::string("options '") + chosen + "' and '" + name +
                    "' cannot be used together: each sets the whole output form";
            return false;
        }
        chosen = name;
    }
    return true;
}

}  // namespace

bool parseOptions(int argc, char** argv, Options& options, std::string& error) {
    // Set before the loop so that --encoding overrides it. An explicit "--encoding=" replaces it
    // with an empty name, which checkEncodingName refuses.
    options.encoding = EncodingChoice::defaultName();
    bool onlyFiles = false;
    bool sawStart = false;
    bool sawEnd = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // "-", one-character words, words not starting with '-', and every word after "--" are
        // file names.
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
            // Without an inline value, the next argument is taken whatever it looks like, and i
            // advances past it. "-x -y" makes "-y" the start text.
            if (flag.takesValue) {
                if (inlineValue != nullptr) {
                    value = *inlineValue;
                } else if (i + 1 < argc) {
                    value = argv[++i];
                } else {
                    // The flag was the last argument, so no value is left to take.
                    error = "option '" + std::string(shown) + "' needs a value";
                    return false;
                }
            } else if (inlineValue != nullptr) {
                // A switch given as "--help=yes" is refused rather than having its value dropped.
                error = "option '" + std::string(shown) + "' takes no value";
                return false;
            }
            // Recorded before apply runs, so the checks after the loop can tell whether -x and -y
            // appeared at all.
            sawStart = sawStart || flag.name == OptionName::Start;
            sawEnd = sawEnd || flag.name == OptionName::End;
            return apply(flag, std::move(value), options, error);
        };
        // The name ends at the first '='. "--start=a=b" gives the name "start" and the value
        // "a=b", and "--start=" gives an empty value. Errors show only "--start".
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
        // A cluster applies its letters in turn: "-Xn" sets both switches. A letter that takes a
        // value consumes the rest of the word, so "-Xxabc" sets -X and start text "abc". "-Xx abc"
        // takes the next argument instead.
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
                // The rest of the word was the value, so no letters remain to look up.
                break;
            }
            if (!take(*flag, shown, nullptr))
                return false;
        }
    }
    // Both sides must agree. --framed search needs --framed-files, and --framed-files needs
    // --framed search. This runs before the help check, so a mismatch is refused even with -h.
    if ((options.framing == Framing::Search) != !options.framedFiles.empty()) {
        error = "option '--framed-files' goes with '--framed search'";
        return false;
    }
    // Help and version skip every later check, so "-h" alone needs no -x or -y.
    if (options.help || options.version)
        return true;
    // An empty -x and a missing -x get the same message.
    if (!sawStart || options.start.empty()) {
        error = "the start text (-x) is required and must not be empty";
        return false;
    }
    if (!sawEnd || options.end.empty()) {
        error = "the end text (-y) is required and must not be empty";
        return false;
    }
    if (!checkEncodingName(options.encoding, error))
        return false;
    // checkSources runs first, so an error about sources is reported before one about output
    // forms.
    if (!checkSources(options, error) || !checkOutputForm(options, error))
        return false;
    // Added after checkSources, so the default standard input never counts as a source for the
    // --ext or standard-input checks.
    if (options.sources.empty())
        options.sources.push_back({Source::Kind::File, "-"});
    return true;
}

// csv wins over json, json over count, and the rest print as lines. After checkOutputForm at most
// one of them is set. --comma and -0 only change the line form's endings.
Form Options::form() const {
    return csv ? Form::Csv : json ? Form::Json : count ? Form::Count : Form::Lines;
}

// The NUL ending needs its length given explicitly. A string_view built from "\0" alone stops at
// the NUL and would be empty.
std::string_view resultEnding(const Options& options) {
    return options.comma            ? std::string_view(",")
           : options.nullTerminated ? std::string_view("\0", 1)
                                    : std::string_view("\n");
}

// Only --comma ends the output with a line feed after the last ",". Every other form ends with its
// last result.
std::string_view outputEnding(const Options& options) {
    return options.comma ? std::string_view("\n") : std::string_view();
}

// The header row ends in CR LF like the CSV rows, and nothing is printed ahead of the other forms.
std::string_view outputHeading(const Options& options) {
    return options.csv ? std::string_view("file,line,offset,result\r\n") : std::string_view();
}

// True for one File source without -H. This covers a single "-" and the standard input that
// parseOptions adds when no source is given. One -r folder or one list always prints PATH:COUNT.
bool bareCount(const Options& options) {
    return !options.withFileName && options.sources.size() == 1 &&
           options.sources[0].kind == Source::Kind::File;
}

// --framed and --framed-files do not appear here, since they are meant for the cluster client and
// not for people.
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
           "  -n, --line-number       put the line each result starts on (1 for the\n"
           "                          first, counting line feeds) and ':' in front of it\n"
           "  -b, --byte-offset       put the offset in the file of the result's first\n"
           "                          byte (of START with -X) and ':' in front of it\n"
           "      --csv               CSV (RFC 4180, UTF-8, CR LF) with the columns\n"
           "                          file,line,offset,result under a header row\n"
           "      --json              JSON Lines: one {\"file\",\"line\",\"offset\",\"result\"}\n"
           "                          object per result; text that is not valid Unicode\n"
           "                          is given as {\"bytes\": BASE64}\n"
           "  -c, --count             only the number of results of each file, as\n"
           "                          PATH:COUNT (the bare count for a single FILE\n"
           "                          without -H)\n"
           "      --encoding NAME     how the files are read: auto (the default),\n"
           "                          utf-8, utf-16, windows-1252 or another single-byte\n"
           "                          code page the system knows (ISO-8859-5, CP850...);\n"
           "                          a name other than auto prints results as UTF-8\n"
           "      --utf8              print results as UTF-8 under auto too (those of\n"
           "                          files it reads as windows-1252 are converted)\n"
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
           "      --ext EXT[,EXT...]  with -r, only files whose names end in .EXT, in any\n"
           "                          letter case (html, .html and *.html alike; * or\n"
           "                          *.* for every file, the default); applies to every\n"
           "                          -r; several extensions, by commas or by repeating\n"
           "                          --ext, take the files of any of them\n"
           "\n"
           "auto reads a file with a byte-order mark as UTF-8 or UTF-16 (the mark is\n"
           "not text), one that is valid UTF-8 throughout as UTF-8, any other as\n"
           "windows-1252. Of standard input (or another pipe) read as auto, what\n"
           "must wait for its end to be judged goes, past 64 MiB, to a temporary file\n"
           "in $TMPDIR (or /tmp) that nobody else can open and that is gone when the\n"
           "program ends. utf-16 is little-endian unless a mark says otherwise\n"
           "(utf-16le and utf-16be fix the order). Letter case is ignored character\n"
           "by character: two characters match when Unicode's simple lower case and\n"
           "then its simple case folding make them one: S, s and the long s are one\n"
           "letter, as are the three forms of Greek sigma; a sharp s is never ss.\n"
           "\n"
           "Results are written byte for byte as they stand in the files, those from\n"
           "UTF-16 files as UTF-8. With an --encoding other than auto, with --utf8, and\n"
           "in --csv and --json, results from a code page are converted to UTF-8 as\n"
           "well: a byte the page leaves undefined becomes the C1 control of the same\n"
           "number; a UTF-8 file's bytes stay as they are. --csv, --json, --count,\n"
           "--comma and -0 exclude each other. START and END are read as UTF-8\n"
           "and put into each file's encoding; one a file's code page cannot hold\n"
           "matches nothing in that file.\n"
           "Exit status: 0 when something was printed, 1 when nothing was, 2 on any error.\n"
           "Ctrl+C (or SIGTERM) stops the run after a whole result: every result\n"
           "found so far is written, and --stats told; a stream waiting for input\n"
           "ends where it was stopped.\n";
}

}  // namespace corvina::cli

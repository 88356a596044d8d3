/*
 * Handles the window's command line in two passes. answerInformationOptions looks at the raw
 * arguments before any window exists, and ends the program for --help or --version.
 * parseStartupArguments then sorts what Qt left into paths, the report flag and the first unknown
 * option. startupReport builds the lines a --startup-report run prints: it looks for the data
 * files beside the program and counts the sample files and the listed files.
 */
#include "qt/command_line.h"

#include <QDir>
#include <cstdio>
#include <string_view>

#include "qt/file_list_model.h"
#include "qt/file_system.h"
#include "qt/form1.h"

#ifndef CORVINA_VERSION
// When the build defines no version, --version prints 0.0.0.
#define CORVINA_VERSION "0.0.0"
#endif

namespace shell {

namespace {

constexpr char kUsage[] =
    "Usage: corvina [OPTION]... [FILE]...\n"
    "Opens the Corvina window, which pulls every piece of text that lies between\n"
    "a start text and an end text out of a set of files.\n"
    "\n"
    "Each FILE is put in the file list, in the order given; a folder adds every\n"
    "file in it and in the folders below it. A FILE that does not exist is listed\n"
    "anyway, and reported when \"Start Extracting\" reads it.\n"
    "\n"
    "  -h, --help       show this help and exit\n"
    "      --version    show the version and exit\n"
    "      --           take every later argument as a FILE\n"
    "\n"
    "The window also takes the usual Qt options, such as -platform and -style.\n"
    "For the same extraction from a shell, see corvina-extract(1).\n";

// The files the program looks for beside itself.
constexpr const char* kDataFiles[] = {"x/o.cjs", "HAND-M.CUR", "drag.ico", "Samples"};

}  // namespace

int answerInformationOptions(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--")
            break;
        if (arg == "-h" || arg == "--help") {
            std::fputs(kUsage, stdout);
            // Exit status 2 when the text could not be flushed to standard output, as on a full
            // disk; 0 otherwise.
            return std::fflush(stdout) == 0 ? 0 : 2;
        }
        if (arg == "--version") {
            std::printf("corvina %s\n", CORVINA_VERSION);
            return std::fflush(stdout) == 0 ? 0 : 2;
        }
    }
    return -1;
}

StartupArguments parseStartupArguments(int argc, char** argv) {
    StartupArguments out;
    out.paths.reserve(argc > 1 ? static_cast<std::size_t>(argc - 1) : 0);
    bool onlyPaths = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // A lone "-", anything not starting with "-", and every argument after "--" are all taken
        // as paths.
        if (onlyPaths || arg.size() < 2 || arg[0] != '-') {
            out.paths.emplace_back(arg);
        } else if (arg == "--") {
            onlyPaths = true;
        } else if (arg == "--startup-report") {
            out.report = true;
        } else if (out.error.empty()) {
            out.error = "unknown option '" + std::string(arg) +
                        "' (try --help; a file whose name starts with '-' goes after '--')";
        }
    }
    return out;
}

QStringList startupReport(Form1& window) {
    const QString folder = platform::programFolder();
    QStringList lines{QStringLiteral("program folder: ") + QDir::toNativeSeparators(folder)};
    for (const char* name : kDataFiles) {
        const bool seen = platform::FileExists(folder + QLatin1Char('/') + QLatin1String(name));
        lines << QLatin1String(name) + QLatin1String(seen ? ": found" : ": missing");
    }
    const QDir samples(folder + QStringLiteral("/Samples"));
    // Counts plain and hidden files but not subfolders, and gives 0 when the Samples folder is
    // absent.
    lines << QStringLiteral("sample files: %1")
                 .arg(samples.exists() ? samples.entryList(QDir::Files | QDir::Hidden).size() : 0);
    lines << QStringLiteral("listed files: %1").arg(window.FileList().count());
    return lines;
}

}  // namespace shell

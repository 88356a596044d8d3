// corvina-extract: the extraction from a shell. Parses options, forms the
// file list, reads the files and prints; the finding and shaping happen in
// the core library, the printing in the run (run.h) and its sink (sink.h).

#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "file_sources.h"
#include "framing.h"
#include "interruption.h"
#include "options.h"
#include "output.h"
#include "pipeline.h"
#include "program.h"
#include "run.h"
#include "stats.h"
#include "streams.h"

#ifndef CORVINA_VERSION
#define CORVINA_VERSION "0.0.0"
#endif

namespace corvina::cli {
namespace {

// A chunk of corvina-cluster's list takes the place of the sources given.
bool chunkSources(Options& options) {
    try {
        options.sources.clear();
        for (std::string& name : readChunkNames(options.framedFiles))
            options.sources.push_back({Source::Kind::File, std::move(name)});
        return true;
    } catch (const std::system_error& e) {
        complain(std::string(e.what()));
        return false;
    }
}

// The options, with the arguments taken as UTF-8 on every system; false
// after saying what is wrong with them.
bool readOptions(int argc, char** argv, Options& options) {
    std::vector<std::string> arguments = os::programArguments(argc, argv);
    std::vector<char*> utf8Argv{argc > 0 ? argv[0] : nullptr};
    for (std::string& argument : arguments)
        utf8Argv.push_back(argument.data());
    utf8Argv.push_back(nullptr);
    std::string error;
    if (parseOptions(static_cast<int>(utf8Argv.size() - 1), utf8Argv.data(), options, error))
        return true;
    complain(error + " (try --help)");
    return false;
}

// --help and --version; framed, as a record for corvina-cluster to answer.
int tellAbout(const Options& options) {
    if (options.framing == Framing::List) {
        Output out(os::Stream::Output);
        writeRecord(out, options.help ? RecordKind::Help : RecordKind::Version, "");
        return out.flush() ? 0 : 2;
    }
    os::writeAll(os::Stream::Output,
                 options.help ? usageText() : "corvina-extract " CORVINA_VERSION "\n");
    return 0;
}

int listFiles(const Options& options) {
    Output out(os::Stream::Output);
    if (writeFileList(options, out))
        return 0;
    complain(std::string("writing the file list failed: ") + os::errorMessage(errno));
    return 2;
}

// Searches the sources, or prints what a merge brings, through `run`.
void search(const Options& options, const Markers& markers, Interruption& interruption, Run& run) {
    if (options.framing == Framing::Merge) {
        mergeRecords(os::standardHandle(os::Stream::Input), run, interruption);
        return;
    }
    Pipeline pipeline(markers, Pipeline::defaultLimits());
    interruption.whileRunning([&] { pipeline.stop(); });
    pipeline.run(
        [&](const Pipeline::Put& put) {
            formFileList(options.sources, options.extensions, markers.read, put);
        },
        [&](FileWork& work) { return run.take(work); });
    interruption.runOver();
}

int main(int argc, char** argv) {
    os::prepareStreams();
    Options options;
    if (!readOptions(argc, argv, options))
        return 2;
    if (options.help || options.version)
        return tellAbout(options);
    expandFileArguments(options);
    std::string error;
    const std::optional<EncodingChoice> choice = EncodingChoice::parse(options.encoding, &error);
    if (!choice) {
        complain(error);
        return 2;
    }
    const auto began = std::chrono::steady_clock::now();
    if (options.framing == Framing::List)
        return listFiles(options);
    if (options.framing == Framing::Search && !chunkSources(options))
        return 2;
    Markers markers(*choice, options.start, options.end,
                    Shape{options.includeStart, options.includeEnd});
    markers.places = options.places();
    // Before any thread starts, so that none of them takes the signal.
    Interruption interruption;
    markers.read = Interruption::read();
    Run run(options, markers, interruption);
    search(options, markers, interruption, run);
    const bool written = run.finish();
    const int writeError = errno;
    // The merge tells the figures of the whole run.
    if (options.stats && options.framing != Framing::Search) {
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
        os::writeAll(os::Stream::Error, statsText(run.stats(), took.count()));
    }
    interruption.close();
    // A reader that went away (`| head`) wants no more: a quiet stop.
    if (!written && writeError != EPIPE) {
        complain(std::string("writing the results failed: ") + os::errorMessage(writeError));
        return 2;
    }
    if (run.failedAny())
        return 2;
    return run.printedAny() ? 0 : 1;
}

}  // namespace
}  // namespace corvina::cli

int main(int argc, char** argv) {
    return corvina::cli::main(argc, argv);
}

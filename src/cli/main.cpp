// corvina-extract: the extraction from a shell. Parses options, forms the
// file list, reads the files and prints; the finding and shaping happen in
// the core library.

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "file_sources.h"
#include "file_work.h"
#include "interruption.h"
#include "options.h"
#include "output.h"
#include "pipeline.h"
#include "result_store.h"
#include "stats.h"
#include "text_encoding.h"

#ifndef CORVINA_VERSION
#define CORVINA_VERSION "0.0.0"
#endif

namespace corvina::cli {
namespace {

void complain(const std::string& message) {
    std::string line = "corvina-extract: " + message + "\n";
    std::fputs(line.c_str(), stderr);
}

class Run {
  public:
    Run(const Options& options, const Markers& markers, const Interruption& interruption)
        : options_(options), markers_(markers), interruption_(interruption), out_(STDOUT_FILENO) {}

    // Takes one entry of the file list at its turn: reports a failed
    // source, or adds the file's results (searching it here when no worker
    // has). False once the output has failed or Ctrl+C was pressed, so the
    // run can stop.
    bool take(FileWork& work) {
        if (!goOn())
            return false;
        if (work.walk != heldWalk_) {
            tellHeld();
            heldWalk_ = work.walk;
        }
        holding_ = work.walk != 0 && !work.walkNotice;
        if (!work.notice.empty()) {
            fail(work.notice);
            return true;
        }
        const TakeResult add = [&](std::string_view rPrime) {
            addResult(work.name, rPrime);
            return goOn();
        };
        // Read here when no worker came to it first; the encoding is known
        // before any of the file's results is added.
        if (!work.searched)
            openFile(markers_, work);
        if (work.encoding)
            warnIfUnheld(*work.encoding);
        const std::size_t printedBefore = stats_.resultsPrinted;
        for (std::size_t i = 0; i < work.foundCount() && goOn(); ++i)
            addResult(work.name, work.foundAt(i));
        if (goOn())
            resumeSearch(markers_, work, add);
        if (!work.error.empty())
            fail(work.error);
        if (work.encoding) {
            ++stats_.filesSearched;
            stats_.bytesRead += work.bytesRead;
        }
        if (stats_.resultsPrinted > printedBefore)
            ++stats_.filesWithResults;
        return goOn();
    }

    // Ends the output; false when writing failed.
    bool finish() {
        tellHeld();
        if (options_.comma)
            out_.write("\n");
        return out_.flush();
    }

    bool printedAny() const { return stats_.resultsPrinted > 0; }
    bool failedAny() const { return failed_; }
    const RunStats& stats() const { return stats_; }

  private:
    bool goOn() const { return !out_.failed() && !interruption_.requested(); }

    // A marker a file's encoding cannot hold matches nothing there; say so
    // once for each encoding it happens in, at the turn of the first such file.
    void warnIfUnheld(const FileEncoding& decided) {
        const std::string encoding = decided.name();
        for (auto [typed, what] :
             {std::pair{&markers_.start, "START"}, std::pair{&markers_.end, "END"}}) {
            if (encodingCanHold(decided, *typed) || warned_.contains(std::string(what) + encoding))
                continue;
            warned_.append(std::string(what) + encoding);
            say(std::string("warning: ") + what + " is not text that " + encoding +
                " can hold, so it matches nothing in files read as " + encoding);
        }
    }

    void fail(const std::string& message) {
        say(message);
        failed_ = true;
    }

    // A message now, or at the end of the folder walk it belongs to when
    // the walk may still report a folder it left out (see FileWork::walk).
    void say(const std::string& message) {
        if (holding_)
            held_.push_back(message);
        else
            complain(message);
    }

    void tellHeld() {
        for (const std::string& message : held_)
            complain(message);
        held_.clear();
    }

    void addResult(std::string_view name, std::string_view rPrime) {
        std::string_view item = formItem(item_, rPrime, name, options_.withFileName);
        if (!options_.keepDuplicates) {
            if (seen_.contains(item))
                return;
            seen_.append(item);
        }
        out_.writeRecord(item, options_.comma            ? std::string_view(",")
                               : options_.nullTerminated ? std::string_view("\0", 1)
                                                         : std::string_view("\n"));
        ++stats_.resultsPrinted;
    }

    const Options& options_;
    const Markers& markers_;
    const Interruption& interruption_;
    Output out_;
    ResultStore seen_, warned_;
    std::string item_;
    RunStats stats_;
    bool failed_ = false;
    std::size_t heldWalk_ = 0;
    bool holding_ = false;
    std::vector<std::string> held_;
};

int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) {
        complain(error + " (try --help)");
        return 2;
    }
    if (options.help) {
        std::fputs(usageText(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("corvina-extract %s\n", CORVINA_VERSION);
        return 0;
    }
    std::optional<EncodingChoice> choice = EncodingChoice::parse(options.encoding, &error);
    if (!choice) {
        complain(error);
        return 2;
    }
    const auto began = std::chrono::steady_clock::now();
    const Markers markers(*choice, options.start, options.end,
                          Shape{options.includeStart, options.includeEnd});
    // Before any thread starts, so that none of them takes the signal.
    Interruption interruption;
    Run run(options, markers, interruption);
    {
        Pipeline pipeline(markers, Pipeline::defaultLimits());
        interruption.whileRunning([&] { pipeline.stop(); });
        pipeline.run(
            [&](const Pipeline::Put& put) {
                formFileList(options.sources, options.extension, put);
            },
            [&](FileWork& work) { return run.take(work); });
        interruption.runOver();
    }
    const bool written = run.finish();
    const int writeError = errno;
    if (options.stats) {
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
        std::fputs(statsText(run.stats(), took.count()).c_str(), stderr);
    }
    if (interruption.requested())
        Interruption::endAsInterrupted();
    if (!written) {
        complain(std::string("writing the results failed: ") + std::strerror(writeError));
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

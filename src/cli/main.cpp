// corvina-extract: the extraction from a shell. Parses options, forms the
// file list, reads the files and prints; the finding and shaping happen in
// the core library.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "file_sources.h"
#include "file_work.h"
#include "options.h"
#include "output.h"
#include "pipeline.h"
#include "result_store.h"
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
    Run(const Options& options, const Markers& markers)
        : options_(options), markers_(markers), out_(STDOUT_FILENO) {}

    // Takes one entry of the file list at its turn: reports a failed
    // source, or adds the file's results (searching it here when no worker
    // has). False once the output has failed, so the run can stop.
    bool take(FileWork& work) {
        if (work.walk != heldWalk_) {
            tellHeld();
            heldWalk_ = work.walk;
        }
        holding_ = work.walk != 0 && !work.walkNotice;
        if (!work.notice.empty()) {
            fail(work.notice);
            return true;
        }
        const TakeResult add = [&](std::string_view rPrime, const ResultPlace& place) {
            addResult(work.name, rPrime, place);
            return !out_.failed();
        };
        // Read here when no worker came to it first.
        if (!work.searched)
            openFile(markers_, work);
        for (std::size_t i = 0; i < work.foundCount() && !out_.failed(); ++i)
            addResult(work.name, work.foundAt(i), work.foundPlaceAt(i));
        if (!out_.failed())
            resumeSearch(markers_, work, add);
        // What a file is read as may be known only once it is read to its end.
        if (work.encoding)
            warnIfUnheld(*work.encoding);
        if (!work.error.empty())
            fail(work.error);
        return !out_.failed();
    }

    // Ends the output; false when writing failed.
    bool finish() {
        tellHeld();
        if (options_.comma)
            out_.write("\n");
        return out_.flush();
    }

    bool printedAny() const { return printed_ > 0; }
    bool failedAny() const { return failed_; }

  private:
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

    // `place` tells where the result lies in its file when Markers::places
    // asks for it; the plain forms print none.
    void addResult(std::string_view name, std::string_view rPrime, const ResultPlace& place) {
        (void)place;
        std::string_view item = formItem(item_, rPrime, name, options_.withFileName);
        if (!options_.keepDuplicates) {
            if (seen_.contains(item))
                return;
            seen_.append(item);
        }
        out_.write(item);
        ++printed_;
        out_.write(options_.comma            ? std::string_view(",")
                   : options_.nullTerminated ? std::string_view("\0", 1)
                                             : std::string_view("\n"));
    }

    const Options& options_;
    const Markers& markers_;
    Output out_;
    ResultStore seen_, warned_;
    std::string item_;
    std::size_t printed_ = 0;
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
    const Markers markers(*choice, options.start, options.end,
                          Shape{options.includeStart, options.includeEnd});
    Run run(options, markers);
    {
        Pipeline pipeline(markers, Pipeline::defaultLimits());
        pipeline.run(
            [&](const Pipeline::Put& put) {
                formFileList(options.sources, options.extension, put);
            },
            [&](FileWork& work) { return run.take(work); });
    }
    if (!run.finish()) {
        complain(std::string("writing the results failed: ") + std::strerror(errno));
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

// corvina-extract: the extraction from a shell. Parses options, forms the
// file list, reads the files and prints; the finding and shaping happen in
// the core library.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "code_page.h"
#include "file_sources.h"
#include "file_work.h"
#include "options.h"
#include "output.h"
#include "pipeline.h"
#include "result_store.h"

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
        if (!work.notice.empty()) {
            fail(work.notice);
            return true;
        }
        const TakeResult add = [&](std::string_view rPrime) {
            addResult(work.name, rPrime);
            return !out_.failed();
        };
        for (std::size_t i = 0; i < work.foundCount() && !out_.failed(); ++i)
            addResult(work.name, work.foundAt(i));
        if (!work.searched)
            searchFile(markers_, work, add);
        else if (!out_.failed())
            resumeSearch(markers_, work, add);
        if (!work.error.empty())
            fail(work.error);
        return !out_.failed();
    }

    // Ends the output; false when writing failed.
    bool finish() {
        if (options_.comma)
            out_.write("\n");
        return out_.flush();
    }

    bool printedAny() const { return printed_ > 0; }
    bool failedAny() const { return failed_; }

  private:
    void fail(const std::string& message) {
        complain(message);
        failed_ = true;
    }

    void addResult(std::string_view name, std::string_view rPrime) {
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
    ResultStore seen_;
    std::string item_;
    std::size_t printed_ = 0;
    bool failed_ = false;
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
    std::optional<CodePage> page = CodePage::load(options.encoding, &error);
    if (!page) {
        complain(error);
        return 2;
    }
    std::optional<std::string> start = page->encode(options.start);
    std::optional<std::string> end = page->encode(options.end);
    for (auto [marker, name] : {std::pair{&start, "START"}, std::pair{&end, "END"}}) {
        if (!*marker) {
            complain(std::string("warning: ") + name + " is not text that " + options.encoding +
                     " can hold, so it matches nothing");
        }
    }
    const Markers markers(*page, std::move(start), std::move(end),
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

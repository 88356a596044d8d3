// corvina-extract: the extraction from a shell. Parses options, reads the
// files and prints; the finding and shaping happen in the core library.

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>

#include "code_page.h"
#include "mapped_file.h"
#include "options.h"
#include "output.h"
#include "pair_search.h"
#include "quick_scan.h"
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
    Run(const Options& options, const CodePage& page, std::optional<std::string> start,
        std::optional<std::string> end)
        : options_(options),
          page_(page),
          start_(std::move(start)),
          end_(std::move(end)),
          out_(STDOUT_FILENO) {}

    // Reads one file; false when it could not be read.
    bool extractFrom(const std::string& name) {
        try {
            if (name == "-") {
                MappedFile input = MappedFile::read(STDIN_FILENO);
                search(name, input.text(), 0);
                return true;
            }
            Descriptor fd = openForReading(name);
            // A marker the code page cannot hold matches nothing.
            if (!start_ || !end_)
                return true;
            std::optional<FoundFile> found =
                readIfItHolds(fd.get(), FoldedFinder(*start_, page_.fold()));
            if (!found)
                return true;
            search(name, found->file.text(), found->firstAt);
            if (found->file.shrank()) {
                complain(name + ": the file shrank while it was read; its end was not searched");
                return false;
            }
        } catch (const std::system_error& e) {
            complain((name == "-" ? std::string("(standard input)") : name) + ": " +
                     std::strerror(e.code().value()));
            return false;
        }
        return true;
    }

    // Ends the output; false when writing failed.
    bool finish() {
        if (options_.comma)
            out_.write("\n");
        return out_.flush();
    }

    bool printedAny() const { return printed_ > 0; }

  private:
    void search(const std::string& name, std::string_view text, std::size_t firstStart) {
        if (!start_ || !end_)
            return;
        PairSearch search(text, page_.fold());
        search.firstStartAt(*start_, firstStart);
        std::string_view m;
        const Shape shape{options_.includeStart, options_.includeEnd};
        while (search.next(*start_, *end_, m) == PairSearch::Step::Pair && !out_.failed()) {
            shapeResult(shaped_, *start_, m, *end_, shape);
            if (shaped_.empty())
                continue;
            std::string_view item = formItem(item_, shaped_, name, options_.withFileName);
            if (!options_.keepDuplicates) {
                if (seen_.contains(item))
                    continue;
                seen_.append(item);
            }
            out_.write(item);
            finishItem();
        }
    }

    void finishItem() {
        ++printed_;
        out_.write(options_.comma            ? std::string_view(",")
                   : options_.nullTerminated ? std::string_view("\0", 1)
                                             : std::string_view("\n"));
    }

    const Options& options_;
    const CodePage& page_;
    std::optional<std::string> start_, end_;
    Output out_;
    ResultStore seen_;
    std::string shaped_, item_;
    std::size_t printed_ = 0;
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
    Run run(options, *page, std::move(start), std::move(end));
    bool failed = false;
    for (const std::string& name : options.files)
        failed |= !run.extractFrom(name);
    if (!run.finish()) {
        complain(std::string("writing the results failed: ") + std::strerror(errno));
        return 2;
    }
    if (failed)
        return 2;
    return run.printedAny() ? 0 : 1;
}

}  // namespace
}  // namespace corvina::cli

int main(int argc, char** argv) {
    return corvina::cli::main(argc, argv);
}
